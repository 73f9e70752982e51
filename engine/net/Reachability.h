#pragma once
// Whether the machine can reach a network at all: a default route on an
// interface other than loopback. Cheap enough to ask every few seconds.
#include <string_view>

namespace engine::net {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// From the text of /proc/net/route and /proc/net/ipv6_route.
NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes);
// The kernel's tables, read now.
NetworkReachability SystemReachability();

}  // namespace engine::net
