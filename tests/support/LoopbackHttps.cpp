/*
 * Makes a key and certificate, runs a TLS server on its own thread and answers requests from
 * scripted replies. Next logs the path and picks the reply; the GET handler then sends it, holds
 * it back, trickles it or cuts it short. Handlers and the test's thread share the routes, logs,
 * released paths and stop flag under one mutex. Waiting handlers sleep on one condition variable,
 * which Release and the destructor signal. A path needs its route set before the client asks, or
 * it gets a 404.
 */
#include "tests/support/LoopbackHttps.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace frostrail::testing {

namespace {

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension made here must still be freed.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A self-signed certificate for 127.0.0.1, valid for a day.
X509* MakeCertificate(EVP_PKEY* key) {
  X509* cert = X509_new();
  // The field counts from zero, so 2 means X.509 version 3, which extensions require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
  // Starting an hour in the past keeps a small clock difference from making the certificate not
  // yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
  X509_set_pubkey(cert, key);
  // This name belongs to the certificate: entries added to it change the certificate directly, and
  // it must not be freed here.
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
  // Clients that connect to an IP address match it against this entry, so the common name alone
  // would not do.
  AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
  // Signing comes last because the signature covers all the fields set above.
  X509_sign(cert, key, EVP_sha256());
  return cert;
}

}  // namespace

LoopbackHttps::LoopbackHttps() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = MakeCertificate(key);
  // A writable array, since mkdtemp replaces the X characters in place.
  char tmpl[] = "/tmp/frostrail-tls-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("no temp folder");
  _dir = tmpl;
  _caFile = _dir / "ca.pem";
  if (FILE* f = std::fopen(_caFile.c_str(), "w")) {
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
  _server = std::make_unique<httplib::SSLServer>(cert, key);
  // The server's TLS context holds its own references by now, so the local ones can be released.
  X509_free(cert);
  EVP_PKEY_free(key);

  // Uploads: the body is kept; the route's next reply answers (its status and body only).
  _server->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    // Next locks _mutex itself, so it must be called before the lock below; the mutex is not
    // recursive.
    const LoopbackReply r = Next(req.path);
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _posts.push_back({req.path, req.body});
    }
    res.status = r.status;
    res.set_content(r.body, "application/json");
  });
  _server->Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
    const LoopbackReply r = Next(req.path);
    res.status = r.status;
    switch (r.kind) {
      case LoopbackReply::Kind::Body:
        res.set_content(r.body, "application/json");
        break;
      // Sends nothing until the server is being destroyed, so a client sees only its own timeout
      // before then.
      case LoopbackReply::Kind::Hang: {
        std::unique_lock<std::mutex> lock(_mutex);
        _stopCv.wait(lock, [this] { return _stopping; });
        break;
      }
      case LoopbackReply::Kind::Held: {
        std::unique_lock<std::mutex> lock(_mutex);
        // Released paths are never removed from the set, so later requests to the same path pass
        // straight through.
        _stopCv.wait(lock, [&] { return _stopping || _released.count(req.path) > 0; });
        res.set_content(r.body, "application/octet-stream");
        break;
      }
      case LoopbackReply::Kind::Truncated: {
        // Copied because the provider runs after this handler has returned and r is gone.
        const std::string body = r.body;
        // Promises more than will come: a 10-byte body is announced as 36 bytes. The first call
        // writes the 10, and the next, at offset 10, returns false.
        res.set_content_provider(body.size() * 2 + 16, "application/json",
                                 [body](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset == 0) sink.write(body.data(), body.size());
                                   return offset == 0;  // then the connection drops
                                 });
        break;
      }
      case LoopbackReply::Kind::Slow: {
        const std::string body = r.body;
        const std::size_t total = body.size() * static_cast<std::size_t>(r.repeat);
        const std::size_t chunk = r.chunkBytes;
        const int millis = r.chunkMillis;
        res.set_content_provider(total, "application/json",
                                 [this, body, chunk, millis](size_t offset, size_t length, httplib::DataSink& sink) {
                                   {
                                     // The pause comes before each piece, the first included, and
                                     // ends early on shutdown. The lock is dropped before writing
                                     // so other handlers are not held up.
                                     std::unique_lock<std::mutex> lock(_mutex);
                                     if (_stopCv.wait_for(lock, std::chrono::milliseconds(millis),
                                                          [this] { return _stopping; }))
                                       return false;
                                   }
                                   // length is what remains, so the last piece may be shorter.
                                   // With "abc" sent twice in chunks of 4, the pieces are "abca"
                                   // and "bc".
                                   const std::size_t n = std::min(chunk, length);
                                   std::string piece;
                                   for (std::size_t i = 0; i < n; ++i) piece += body[(offset + i) % body.size()];
                                   return sink.write(piece.data(), piece.size());
                                 });
        break;
      }
    }
  });
  // Binding here and not on the thread means the port is known before the constructor returns.
  _port = _server->bind_to_any_port("127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  while (!_server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttps::~LoopbackHttps() {
  {
    // Setting the flag under the lock keeps a handler from missing the wake-up between its check
    // and its sleep. Handlers must be woken before the join, which would otherwise wait on them.
    std::lock_guard<std::mutex> lock(_mutex);
    _stopping = true;
  }
  _stopCv.notify_all();
  _server->stop();
  if (_thread.joinable()) _thread.join();
  std::error_code ec;
  // The error_code form does not throw on a failed removal, which matters in a destructor.
  std::filesystem::remove_all(_dir, ec);
}

void LoopbackHttps::SetRoute(const std::string& path, std::vector<LoopbackReply> replies) {
  std::lock_guard<std::mutex> lock(_mutex);
  _routes[path] = std::move(replies);
}

LoopbackReply LoopbackHttps::Next(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  _log.push_back(path);
  auto it = _routes.find(path);
  if (it == _routes.end() || it->second.empty()) return LoopbackReply::Status(404);
  LoopbackReply r = it->second.front();
  // The last reply stays in place: a route of A, B answers A, B, B and so on.
  if (it->second.size() > 1) it->second.erase(it->second.begin());
  return r;
}

void LoopbackHttps::Release(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _released.insert(path);
  }
  _stopCv.notify_all();
}

std::vector<std::pair<std::string, std::string>> LoopbackHttps::posts() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _posts;
}

// Returns a copy taken under the lock, as handlers may be appending meanwhile.
std::vector<std::string> LoopbackHttps::requests() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _log;
}

int LoopbackHttps::requestCount(const std::string& path) const {
  std::lock_guard<std::mutex> lock(_mutex);
  int n = 0;
  for (const auto& p : _log) n += p == path ? 1 : 0;
  return n;
}

// Binding to port 0 makes the system choose a free port, and getsockname reads which one. The
// socket never listens and is closed before the number is returned.
int LoopbackHttps::ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace frostrail::testing
