#pragma once
// The analytics half of the services' start-up: both services are started,
// and the very first run of an installation records the new user.
namespace frostrail {

inline constexpr const char* kUniqueUserRecordedKey = "Unique_User_recorded";

void StartAnalyticsServices();

}  // namespace frostrail
