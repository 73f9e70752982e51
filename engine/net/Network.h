#pragma once
// The engine's network service: one HTTP client (its worker thread starts
// with the first request) and the reachability, which tests can script.
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Reachability.h"

namespace engine::net {

class Network : public EngineSystem {
 public:
  // The current engine's, added on first use; null without an engine.
  static Network* Get();

  // Takes effect for the next client; call before the first request.
  void Configure(HttpClientOptions options);
  const HttpClientOptions& options() const { return _options; }
  HttpClient& http();

  NetworkReachability reachability() const;
  // Empty: the kernel's routing tables again.
  void SetReachabilityProvider(std::function<NetworkReachability()> provider) { _provider = std::move(provider); }

 private:
  HttpClientOptions _options;
  std::unique_ptr<HttpClient> _client;
  std::function<NetworkReachability()> _provider;
};

}  // namespace engine::net
