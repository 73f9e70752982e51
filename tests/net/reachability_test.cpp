/*
 * Checks how routing tables given as text become a reachability answer, and that the engine's
 * network service reports whatever its provider returns. The first test passes IPv4 and IPv6
 * tables directly to the parser, so it doesn't depend on the machine's own network. The second
 * goes through a live Engine with a scripted provider.
 */
#include <gtest/gtest.h>

#include "engine/net/Network.h"
#include "engine/net/Reachability.h"

using engine::net::NetworkReachability;
using engine::net::ReachabilityFromRoutes;

namespace {
const char* kHeader = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Puts the column header before the rows, as in Linux's /proc/net/route; V4("") is thus a table
// with no routes, unlike the wholly empty text of "empty tables".
std::string V4(const std::string& rows) { return kHeader + rows; }
}  // namespace

TEST(Reachability, ADefaultRouteOffLoopbackIsTheNetwork) {
  struct Case {
    const char* name;
    std::string v4;
    std::string v6;
    bool reachable;
  };
  // An IPv4 default route has destination and mask zero. Flags are hex bits: 0003 is up plus
  // gateway, while 0002 lacks the up bit and must not count.
  const Case cases[] = {
      {"ethernet default", V4("eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"), "", true},
      {"only a local subnet", V4("eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"), "", false},
      {"default route down", V4("eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n"), "", false},
      {"default on loopback", V4("lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"), "", false},
      {"empty tables", "", "", false},
      {"garbage", "no such\nthing here", "%%%", false},
      {"ipv6 default",
       V4(""),
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
       "00000400 00000001 00000000 00000003 wlan0\n",
       true},
      {"ipv6 unreachable default on lo",
       V4(""),
       "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
       "ffffffff 00000001 00000000 00200200 lo\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only reachable or not is compared; which kind of network is reported is left open.
    EXPECT_EQ(ReachabilityFromRoutes(c.v4, c.v6) != NetworkReachability::NotReachable, c.reachable);
  }
}

TEST(Reachability, TheEngineServiceTakesAScriptedAnswer) {
  // The engine has to exist first, as Network::Get() is expected to find its service.
  engine::Engine e;
  auto* net = engine::net::Network::Get();
  ASSERT_NE(net, nullptr);
  net->SetReachabilityProvider([] { return NetworkReachability::NotReachable; });
  EXPECT_EQ(net->reachability(), NetworkReachability::NotReachable);
  // Replaces the first provider, and the next reachability() call must show it without a frame
  // being run.
  net->SetReachabilityProvider([] { return NetworkReachability::ReachableViaLocalAreaNetwork; });
  EXPECT_EQ(net->reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}
