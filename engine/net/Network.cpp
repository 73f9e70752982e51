/*
 * Hands out one HTTP client per engine, built from the stored options when http() is first called;
 * Configure() destroys it, ending references taken from http().
 */
#include "engine/net/Network.h"

namespace engine::net {

Network* Network::Get() {
  Engine* e = Engine::Current();
  return e ? &e->GetOrAddSystem<Network>() : nullptr;
}

void Network::Configure(HttpClientOptions options) {
  _options = std::move(options);
  _client.reset();
}

HttpClient& Network::http() {
  if (!_client) _client = std::make_unique<HttpClient>(_options);
  return *_client;
}

NetworkReachability Network::reachability() const { return _provider ? _provider() : SystemReachability(); }

}  // namespace engine::net
