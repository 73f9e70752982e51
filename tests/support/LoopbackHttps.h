#pragma once
// An https server on 127.0.0.1 for tests: its self-signed certificate is made
// at start-up and written to caFile() for the client to trust. Routes are
// scripted per path; every request is logged.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace frostrail::testing {

struct LoopbackReply {
  enum class Kind { Body, Hang, Truncated, Slow, Held };
  Kind kind = Kind::Body;
  int status = 200;
  std::string body;
  // Slow: `body` in pieces of `chunkBytes`, one every `chunkMillis`, `repeat` times over.
  std::size_t chunkBytes = 1024;
  int chunkMillis = 100;
  int repeat = 1;

  static LoopbackReply Ok(std::string body) { return {Kind::Body, 200, std::move(body)}; }
  static LoopbackReply Status(int status) { return {Kind::Body, status, "error"}; }
  static LoopbackReply Hang() { return {Kind::Hang, 200, ""}; }
  // Announces more than it sends, then closes.
  static LoopbackReply Truncated(std::string body) { return {Kind::Truncated, 200, std::move(body)}; }
  // Answers with `body` once the test releases its path (see Release).
  static LoopbackReply Held(std::string body) { return {Kind::Held, 200, std::move(body)}; }
  static LoopbackReply Slow(std::string body, std::size_t chunkBytes, int chunkMillis, int repeat = 1) {
    LoopbackReply r{Kind::Slow, 200, std::move(body)};
    r.chunkBytes = chunkBytes;
    r.chunkMillis = chunkMillis;
    r.repeat = repeat;
    return r;
  }
};

class LoopbackHttps {
 public:
  LoopbackHttps();
  ~LoopbackHttps();

  int port() const { return _port; }
  std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(_port) + "/"; }
  const std::filesystem::path& caFile() const { return _caFile; }

  // A reply for every request to `path`; a queue of replies serves one each,
  // the last one repeating.
  void SetRoute(const std::string& path, LoopbackReply reply) { SetRoute(path, std::vector<LoopbackReply>{reply}); }
  void SetRoute(const std::string& path, std::vector<LoopbackReply> replies);
  // Held requests to `path`, now and later, are answered.
  void Release(const std::string& path);
  std::vector<std::string> requests() const;
  // Every upload, in order: its path and its body.
  std::vector<std::pair<std::string, std::string>> posts() const;
  int requestCount(const std::string& path) const;

  // A port on 127.0.0.1 where nothing listens.
  static int ClosedPort();

 private:
  LoopbackReply Next(const std::string& path);

  std::unique_ptr<httplib::SSLServer> _server;
  std::thread _thread;
  int _port = 0;
  std::filesystem::path _dir;
  std::filesystem::path _caFile;
  mutable std::mutex _mutex;
  std::condition_variable _stopCv;
  bool _stopping = false;
  std::map<std::string, std::vector<LoopbackReply>> _routes;
  std::set<std::string> _released;
  std::vector<std::string> _log;
  std::vector<std::pair<std::string, std::string>> _posts;
};

}  // namespace frostrail::testing
