#pragma once
// The configuration calls the services took, in order ("Manager.Call"): the
// order of the distribution shows in a dump and in tests.
#include <string>
#include <vector>

namespace frostrail {

std::vector<std::string>& RecordedServiceCalls();
inline void NoteServiceCall(const char* manager, const char* call) {
  RecordedServiceCalls().push_back(std::string(manager) + "." + call);
}

}  // namespace frostrail
