/*
 * Runs the HTTPS client against a loopback server whose routes are scripted to answer, stall,
 * break off or overrun, and checks the error each request ends in. A test sets its routes, builds
 * a client from QuickOptions and gets back a request handle at once. The transfer finishes on the
 * client's worker thread, so each test establishes that the handle is done before it reads the
 * response. Two tests raise the time limits so far that only cancelling or closing the client can
 * end the request.
 */
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "tests/support/LoopbackHttps.h"

using engine::net::HttpClient;
using engine::net::HttpClientOptions;
using engine::net::HttpError;
using engine::net::HttpRequest;
using frostrail::testing::LoopbackHttps;
using frostrail::testing::LoopbackReply;

namespace {

// Both time limits are 2 s, well inside the roughly 10 s that WaitDone polls, so a stalled route
// ends by the client's own timeout and not by the test giving up. The CA file lets the client
// accept the loopback server's certificate.
HttpClientOptions QuickOptions(const LoopbackHttps& server) {
  HttpClientOptions o;
  o.connectTimeoutSeconds = 2;
  o.totalTimeoutSeconds = 2;
  o.lowSpeedBytesPerSecond = 2000;
  o.lowSpeedWindowSeconds = 1;
  o.caFile = server.caFile().string();
  return o;
}

// The worker is a real thread on real sockets: wait for it, never for a set time.
bool WaitDone(const HttpRequest& r) {
  // 2000 polls of 5 ms give at least 10 s; a request still running then returns false and fails
  // the caller's assertion.
  for (int i = 0; i < 2000 && !r.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return r.done();
}

}  // namespace

TEST(HttpClient, RepliesOfEveryKindEndAsTheirOwnError) {
  LoopbackHttps server;
  const std::string doc = R"({"a":1})";
  server.SetRoute("/ok", LoopbackReply::Ok(doc));
  server.SetRoute("/500", LoopbackReply::Status(500));
  server.SetRoute("/404", LoopbackReply::Status(404));
  server.SetRoute("/hang", LoopbackReply::Hang());
  server.SetRoute("/cut", LoopbackReply::Truncated(doc));
  // 300 KiB against the 256 KiB cap passed to Get below, so this one must end as TooLarge.
  server.SetRoute("/huge", LoopbackReply::Ok(std::string(300 * 1024, 'x')));
  server.SetRoute("/slow", LoopbackReply::Slow(doc, 4, 400, 20));
  HttpClient client(QuickOptions(server));
  struct Case {
    std::string path;
    HttpError error;
    bool protocolError;
  };
  // "missing-route" has no SetRoute above: the server's reply to an unknown path must count as a
  // status error, not a failed connection.
  const Case cases[] = {
      {"ok", HttpError::None, false},          {"500", HttpError::Status, true},
      {"404", HttpError::Status, true},        {"hang", HttpError::Timeout, false},
      {"cut", HttpError::Transfer, false},     {"huge", HttpError::TooLarge, false},
      {"slow", HttpError::Timeout, false},     {"missing-route", HttpError::Status, true},
  };
  // All at once: one worker carries them side by side.
  std::vector<HttpRequest> requests;
  // Paths carry no leading slash while the routes do, so baseUrl() has to end in one.
  for (const Case& c : cases) requests.push_back(client.Get(server.baseUrl() + c.path, 256 * 1024));
  for (std::size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    ASSERT_TRUE(WaitDone(requests[i]));
    const auto& r = requests[i].response();
    EXPECT_EQ(r.error, cases[i].error) << r.detail;
    EXPECT_EQ(r.protocolError(), cases[i].protocolError);
    // A failure is one kind or the other: "500" is a protocol error only, "hang" a connection
    // error only, and "ok" neither.
    EXPECT_EQ(r.connectionError(), !r.ok() && !cases[i].protocolError);
  }
  EXPECT_EQ(requests[0].response().body, doc);
  EXPECT_EQ(requests[0].response().status, 200);
}

TEST(HttpClient, AnUntrustedCertificateOrAClosedPortIsAConnectionError) {
  LoopbackHttps server;
  server.SetRoute("/ok", LoopbackReply::Ok("{}"));
  HttpClientOptions untrusting = QuickOptions(server);
  // Without the server's CA file the handshake must fail, and the zero request count at the end
  // shows that nothing reached the route.
  untrusting.caFile.clear();
  HttpClient strict(untrusting);
  HttpRequest tls = strict.Get(server.baseUrl() + "ok", 1024);
  HttpClient client(QuickOptions(server));
  HttpRequest closed = client.Get("https://127.0.0.1:" + std::to_string(LoopbackHttps::ClosedPort()) + "/ok", 1024);
  ASSERT_TRUE(WaitDone(tls));
  ASSERT_TRUE(WaitDone(closed));
  EXPECT_EQ(tls.response().error, HttpError::Tls) << tls.response().detail;
  EXPECT_TRUE(tls.response().connectionError());
  EXPECT_EQ(closed.response().error, HttpError::Connect) << closed.response().detail;
  EXPECT_EQ(server.requestCount("/ok"), 0);
}

TEST(HttpClient, OnlyHttpsLeavesTheMachine) {
  struct Case {
    const char* url;
    bool plain;
    bool withSwitch;
  };
  const Case cases[] = {
      {"https://example.org/config.json", true, true},
      {"http://example.org/config.json", false, false},
      {"http://127.0.0.1:8080/x", false, true},
      {"http://localhost:8080/x", false, false},
      {"file:///etc/passwd", false, false},
      {"ftp://example.org/x", false, false},
      {"", false, false},
      {"not a url", false, false},
      {"https://", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(HttpClient::UrlAllowed(c.url, false), c.plain);
    EXPECT_EQ(HttpClient::UrlAllowed(c.url, true), c.withSwitch);
  }
  HttpClient client;
  HttpRequest file = client.Get("file:///etc/passwd", 1024);
  ASSERT_TRUE(file.done());  // refused before it reaches the worker
  EXPECT_EQ(file.response().error, HttpError::BadUrl);
  EXPECT_TRUE(file.response().body.empty());
}

TEST(HttpClient, PostingNeverWaitsAndAClosingClientEndsWhatIsInFlight) {
  LoopbackHttps server;
  server.SetRoute("/hang", LoopbackReply::Hang());
  // Declared outside the block so the handle outlives the client and can still be read.
  HttpRequest hung;
  {
    HttpClientOptions o = QuickOptions(server);
    o.totalTimeoutSeconds = 600;
    o.lowSpeedWindowSeconds = 600;
    HttpClient client(o);
    hung = client.Get(server.baseUrl() + "hang", 1024);
    EXPECT_FALSE(hung.done());
    // Waits up to 2 s for the server to see the request, so the client closes with it truly in
    // flight.
    for (int i = 0; i < 400 && server.requestCount("/hang") == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // No WaitDone here: the client's destructor must already have finished the request.
  ASSERT_TRUE(hung.done());
  EXPECT_EQ(hung.response().error, HttpError::Cancelled);
}

TEST(HttpClient, ACancelledRequestStopsWaiting) {
  LoopbackHttps server;
  server.SetRoute("/hang", LoopbackReply::Hang());
  HttpClientOptions o = QuickOptions(server);
  o.totalTimeoutSeconds = 600;
  o.lowSpeedWindowSeconds = 600;
  HttpClient client(o);
  HttpRequest r = client.Get(server.baseUrl() + "hang", 1024);
  // Cancelled straight after Get, whether or not it has reached the server; with 600 s limits a
  // timeout could not end it within WaitDone's polling.
  r.Cancel();
  ASSERT_TRUE(WaitDone(r));
  EXPECT_EQ(r.response().error, HttpError::Cancelled);
}
