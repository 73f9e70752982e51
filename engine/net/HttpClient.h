#pragma once
// HTTP GET (and POST, for uploads) for the game: requests run on one worker thread; frames only post
// them and collect the finished ones, so nothing on the main thread waits on
// the network. https only, certificates verified, finite time-outs, a size
// cap per request. Plain http is allowed to 127.0.0.1 alone, and only when
// the client was made with the loopback switch (tests).
#include <cstddef>
#include <memory>
#include <string>

namespace engine::net {

struct HttpClientOptions {
  double connectTimeoutSeconds = 10;
  double totalTimeoutSeconds = 30;
  // Abort a transfer slower than this many bytes a second over the window.
  long lowSpeedBytesPerSecond = 64;
  long lowSpeedWindowSeconds = 10;
  // Extra certificate authorities (PEM file); empty: the system's.
  std::string caFile;
  bool allowLoopbackHttp = false;
  int maxRedirects = 5;
};

enum class HttpError {
  None,
  BadUrl,      // not https (or the loopback http the switch allows), unparsable
  Connect,     // refused, unresolved, unreachable
  Timeout,     // connect, total or low-speed time-out
  Tls,         // handshake or certificate check failed
  TooLarge,    // over the request's size cap
  Status,      // the server answered with an HTTP error status
  Transfer,    // cut off or otherwise broken
  Cancelled,
};
const char* HttpErrorName(HttpError e);

struct HttpResponse {
  HttpError error = HttpError::None;
  long status = 0;
  std::string body;
  std::string detail;  // the library's own words, for the log
  bool ok() const { return error == HttpError::None; }
  // An HTTP error status; every other failure is a connection error.
  bool protocolError() const { return error == HttpError::Status; }
  bool connectionError() const { return !ok() && !protocolError(); }
};

struct HttpRequestState;

// A posted request. Copies share it; done() is safe to poll every frame.
class HttpRequest {
 public:
  HttpRequest() = default;
  bool valid() const { return static_cast<bool>(_state); }
  bool done() const;
  // Only once done(); empty before.
  const HttpResponse& response() const;
  // Stops waiting for it; its response reads Cancelled.
  void Cancel();

 private:
  friend class HttpClient;
  explicit HttpRequest(std::shared_ptr<HttpRequestState> s) : _state(std::move(s)) {}
  std::shared_ptr<HttpRequestState> _state;
};

class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  // Aborts what is in flight and joins the worker.
  ~HttpClient();

  const HttpClientOptions& options() const;
  // A refused address completes at once with BadUrl.
  HttpRequest Get(const std::string& url, std::size_t maxBytes);
  // The body goes as it is with one Content-Type; redirects are not followed.
  HttpRequest Post(const std::string& url, std::string body, const std::string& contentType,
                   std::size_t maxReplyBytes);

  // Whether the client would send to this address at all.
  static bool UrlAllowed(const std::string& url, bool allowLoopbackHttp);

 private:
  HttpRequest Send(const std::string& url, std::size_t maxBytes, std::string* postBody, const std::string& contentType);
  struct Worker;
  std::unique_ptr<Worker> _worker;
};

}  // namespace engine::net
