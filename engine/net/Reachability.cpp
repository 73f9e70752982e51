/*
 * Judges reachability by looking for a default route in the kernel's two routing tables:
 * SystemReachability reads both files, ReachabilityFromRoutes gives each text to its parser, and a
 * hit in either is enough. Nothing is sent, so a positive answer means a network is attached, not
 * that a server answers.
 */
#include "engine/net/Reachability.h"

#include <fstream>
#include <sstream>
#include <string>

namespace engine::net {

namespace {

constexpr unsigned long kRouteUp = 0x1;

bool AllZero(const std::string& hex) { return !hex.empty() && hex.find_first_not_of('0') == std::string::npos; }

// Text that is not hex, or too large, makes stoul throw and counts as a route that is down. Flags
// 0003 have the lowest bit set, so that route is up.
bool UpFlags(const std::string& hex) {
  try {
    return (std::stoul(hex, nullptr, 16) & kRouteUp) != 0;
  } catch (...) {
    return false;
  }
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...
bool Ipv4Default(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    // Zero destination and zero mask together match every address, which is what makes a route the
    // default.
    if (iface != "lo" && AllZero(dest) && AllZero(mask) && UpFlags(flags)) return true;
  }
  return false;
}

// dest destLen src srcLen nextHop metric refcnt use flags iface
bool Ipv6Default(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string dest, destLen, src, srcLen, hop, metric, refcnt, use, flags, iface;
    if (!(f >> dest >> destLen >> src >> srcLen >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
    if (iface != "lo" && AllZero(dest) && AllZero(destLen) && UpFlags(flags)) return true;
  }
  return false;
}

// A file that can't be opened gives an empty string, which parses as no routes.
std::string ReadAll(const char* path) {
  std::ifstream f(path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

NetworkReachability ReachabilityFromRoutes(std::string_view ipv4Routes, std::string_view ipv6Routes) {
  return Ipv4Default(ipv4Routes) || Ipv6Default(ipv6Routes) ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                             : NetworkReachability::NotReachable;
}

NetworkReachability SystemReachability() {
  return ReachabilityFromRoutes(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route"));
}

}  // namespace engine::net
