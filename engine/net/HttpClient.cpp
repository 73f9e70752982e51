/*
 * Fetches and posts with libcurl on one background thread, so callers do not wait for the network.
 * Send puts a request's state in a queue; the worker gives it an easy handle, drives it through
 * the multi handle and fills in the response, while the caller polls done() on the same state. The
 * response belongs to the worker until the done flag is set, and to readers after that. A refused
 * address skips the worker and comes back already finished. Destroying the client cancels what is
 * still running and joins the thread.
 */
#include "engine/net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

namespace engine::net {

// Held by both the caller's HttpRequest and the worker, so dropping the request does not free
// memory curl still writes to. Send fills the inputs before queueing; afterwards callers change
// only the cancelled flag.
struct HttpRequestState {
  std::string url;
  std::size_t maxBytes = 0;
  bool post = false;
  std::string postBody;
  std::string contentType;
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
  HttpResponse response;  // written by the worker before `done`, read after it

  // Worker-only.
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  bool overCap = false;
  // curl writes here through a pointer set in Configure, so it must outlive the easy handle.
  char errorText[CURL_ERROR_SIZE] = {};
};

const char* HttpErrorName(HttpError e) {
  switch (e) {
    case HttpError::None: return "none";
    case HttpError::BadUrl: return "refused address";
    case HttpError::Connect: return "connection failed";
    case HttpError::Timeout: return "timed out";
    case HttpError::Tls: return "TLS failure";
    case HttpError::TooLarge: return "reply too large";
    case HttpError::Status: return "HTTP error status";
    case HttpError::Transfer: return "transfer broken";
    case HttpError::Cancelled: return "cancelled";
  }
  return "unknown";
}

// The acquire pairs with the release in Finish: whoever sees true also sees the whole response. A
// request without state stays not done.
bool HttpRequest::done() const { return _state && _state->done.load(std::memory_order_acquire); }

// Until the request is done, callers get a shared empty response instead of the one being written.
const HttpResponse& HttpRequest::response() const {
  static const HttpResponse empty;
  return done() ? _state->response : empty;
}

// Only asks. The transfer ends at a later progress callback, and done() turns true after that.
void HttpRequest::Cancel() {
  if (_state) _state->cancelled.store(true, std::memory_order_release);
}

namespace {

void GlobalInit() {
  static std::once_flag once;
  // curl's global set-up belongs before its other calls, and call_once lets clients on different
  // threads share it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* s = static_cast<HttpRequestState*>(user);
  const std::size_t n = size * count;
  // Holds the cap even when the server announces no length. With a cap of 100 and 90 bytes held, a
  // chunk of 10 fits and one of 11 is refused whole.
  if (s->response.body.size() + n > s->maxBytes) {
    s->overCap = true;
    return 0;  // aborts the transfer
  }
  s->response.body.append(data, n);
  return n;
}

// Lets a cancelled request or a stopping client end a transfer at once.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<HttpRequestState*>(user);
  return s->cancelled.load(std::memory_order_acquire) ? 1 : 0;
}

HttpError MapCode(CURLcode code, const HttpRequestState& s) {
  switch (code) {
    case CURLE_OK: return HttpError::None;
    case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE: return HttpError::Tls;
    case CURLE_FILESIZE_EXCEEDED: return HttpError::TooLarge;
    // Returning 0 from OnBody shows up as a write error; the flag tells the cap from other write
    // failures.
    case CURLE_WRITE_ERROR: return s.overCap ? HttpError::TooLarge : HttpError::Transfer;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT: return HttpError::BadUrl;
    case CURLE_ABORTED_BY_CALLBACK: return HttpError::Cancelled;
    default: return HttpError::Transfer;
  }
}

void Finish(const std::shared_ptr<HttpRequestState>& s) { s->done.store(true, std::memory_order_release); }

}  // namespace

// Uses curl's own parser, so the check and the transfer read the address alike.
bool HttpClient::UrlAllowed(const std::string& url, bool allowLoopbackHttp) {
  GlobalInit();
  CURLU* u = curl_url();
  bool ok = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
      const std::string sc = scheme, h = host;
      ok = sc == "https" || (allowLoopbackHttp && sc == "http" && h == "127.0.0.1");
    }
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

// Only the worker thread drives the curl handles while it runs. Other threads touch incoming and
// stopping under the mutex and call curl_multi_wakeup, which curl allows from any thread.
struct HttpClient::Worker {
  HttpClientOptions options;
  CURLM* multi = nullptr;
  std::mutex mutex;
  std::vector<std::shared_ptr<HttpRequestState>> incoming;
  bool stopping = false;
  std::thread thread;

  explicit Worker(HttpClientOptions o) : options(std::move(o)) {
    GlobalInit();
    multi = curl_multi_init();
    // Started last, because Run uses the multi handle at once.
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    // Woken after the flag is set, so Run sees it without waiting out its poll. The join must
    // precede the cleanup, as Run still uses the handle.
    curl_multi_wakeup(multi);
    thread.join();
    curl_multi_cleanup(multi);
  }

  void Post(std::shared_ptr<HttpRequestState> s) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      incoming.push_back(std::move(s));
    }
    curl_multi_wakeup(multi);
  }

  // Hands curl raw pointers into s, so s must stay alive until Complete; the active list in Run
  // holds it.
  void Configure(HttpRequestState& s) {
    CURL* e = curl_easy_init();
    s.easy = e;
    curl_easy_setopt(e, CURLOPT_URL, s.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &s);
    // Keeps curl's time-outs from using signals, which do not suit a program with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, options.allowLoopbackHttp ? "http,https" : "https");
    // A redirect never leaves https.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutSeconds * 1000));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, options.lowSpeedWindowSeconds);
    // Refuses a reply whose announced length is over the cap; OnBody deals with lengths not
    // announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.maxBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &s);
    // The progress callback is off by default, and without it a cancel would go unnoticed.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &s);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s.errorText);
    if (s.post) {
      // The size must be set before the copy, which then takes exactly that many bytes, zeros
      // included.
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(s.postBody.size()));
      curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, s.postBody.data());
      // A redirect never turns the upload into a GET elsewhere.
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
      // curl does not copy the list, so it is kept in the state and freed in Complete after the
      // easy handle.
      s.headers = curl_slist_append(nullptr, ("Content-Type: " + s.contentType).c_str());
      curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.headers);
    }
  }

  void Complete(const std::shared_ptr<HttpRequestState>& s, CURLcode code) {
    HttpResponse& r = s->response;
    r.error = MapCode(code, *s);
    // A cancel wins even over a transfer that had already succeeded.
    if (s->cancelled.load(std::memory_order_acquire)) r.error = HttpError::Cancelled;
    curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (r.error == HttpError::None && r.status >= 400) r.error = HttpError::Status;
    if (r.error != HttpError::None) {
      r.detail = s->errorText[0] ? s->errorText : curl_easy_strerror(code);
      if (r.error == HttpError::Status) r.detail = "status " + std::to_string(r.status);
      // An error status such as 404 comes with a whole reply, so its body is kept; other errors
      // may leave a piece, which is dropped.
      if (r.error != HttpError::Status) r.body.clear();
    }
    curl_multi_remove_handle(multi, s->easy);
    curl_easy_cleanup(s->easy);
    s->easy = nullptr;
    curl_slist_free_all(s->headers);
    s->headers = nullptr;
    // Must come last, since the caller may read the response from here on.
    Finish(s);
  }

  void Run() {
    std::vector<std::shared_ptr<HttpRequestState>> active;
    for (;;) {
      std::vector<std::shared_ptr<HttpRequestState>> fresh;
      bool stop = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapped out so the lock is not held during curl's work.
        fresh.swap(incoming);
        stop = stopping;
      }
      for (auto& s : fresh) {
        // Requests caught by a stop still go through curl and Complete, so their callers see them
        // done.
        if (stop) s->cancelled = true;
        Configure(*s);
        curl_multi_add_handle(multi, s->easy);
        active.push_back(std::move(s));
      }
      if (stop) {
        for (auto& s : active) s->cancelled = true;
      }
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        for (auto it = active.begin(); it != active.end(); ++it) {
          if ((*it)->easy == m->easy_handle) {
            // The message becomes invalid once its handle is removed, so the result goes in by
            // value.
            Complete(*it, m->data.result);
            active.erase(it);
            break;
          }
        }
      }
      if (stop && active.empty()) {
        std::lock_guard<std::mutex> lock(mutex);
        // A request posted since the swap would be left unfinished, so the loop takes one more
        // turn for it.
        if (incoming.empty()) return;
        continue;
      }
      // Cancelled transfers end through their progress callback; a short poll
      // keeps that callback and the time-outs running.
      curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 50, nullptr);
    }
  }
};

HttpClient::HttpClient(HttpClientOptions options) : _worker(std::make_unique<Worker>(std::move(options))) {}
// Destroys the worker, which waits for its thread to end.
HttpClient::~HttpClient() = default;

const HttpClientOptions& HttpClient::options() const { return _worker->options; }

HttpRequest HttpClient::Get(const std::string& url, std::size_t maxBytes) { return Send(url, maxBytes, nullptr, {}); }

HttpRequest HttpClient::Post(const std::string& url, std::string body, const std::string& contentType,
                             std::size_t maxReplyBytes) {
  return Send(url, maxReplyBytes, &body, contentType);
}

// A null postBody means GET; otherwise the body is moved out of it.
HttpRequest HttpClient::Send(const std::string& url, std::size_t maxBytes, std::string* postBody,
                             const std::string& contentType) {
  auto s = std::make_shared<HttpRequestState>();
  s->url = url;
  s->maxBytes = maxBytes;
  if (postBody) {
    s->post = true;
    s->postBody = std::move(*postBody);
    // One header line: no line breaks of its own.
    s->contentType = contentType.find_first_of("\r\n") == std::string::npos ? contentType : "application/octet-stream";
  }
  if (!UrlAllowed(url, _worker->options.allowLoopbackHttp)) {
    s->response.error = HttpError::BadUrl;
    s->response.detail = "only https addresses are fetched";
    Finish(s);
    return HttpRequest(std::move(s));
  }
  // Passes a copy of the pointer, so worker and caller each keep the state alive.
  _worker->Post(s);
  return HttpRequest(std::move(s));
}

}  // namespace engine::net
