#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "Api.h"

namespace svc {

struct HttpConfig {
  std::string address = "127.0.0.1";
  int port = 8080;            // 0: any free port (Port() tells which)
  std::string certFile, keyFile;  // both given: TLS
  int threads = 8;
  int maxConnections = 1024;
  std::chrono::seconds idleTimeout{30};  // waiting for the next request's header
  std::chrono::seconds readTimeout{10};  // a request's body, once its header came
  // A load balancer in front: requests from this address are taken to come from the last
  // address its X-Forwarded-For names (limits per address count the players, not it).
  std::string trustedProxy;
};

// HTTP/1.1 (over TLS when given a certificate) in front of an Api.
class HttpServer {
 public:
  HttpServer(HttpConfig cfg, Api& api);  // binds; throws when it cannot
  ~HttpServer();
  int Port() const;
  void Run();   // serves on cfg.threads threads until Stop()
  void Stop();  // from any thread or a signal handler's thread

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace svc
