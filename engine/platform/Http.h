#pragma once
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::string body;  // sent as application/json when not empty
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10;
  // Set (from any thread) to give the request up at once: the program is ending.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  // The HTTP status; 0 when no answer came (no connection, a timeout, a TLS failure).
  int status = 0;
  std::string body;
  // Why no answer came, in a few words; empty when one did.
  std::string error;
  bool timedOut = false;
  double retryAfterSeconds = 0;  // the server's Retry-After, when it sent one
};

// One request, answered when it is done: blocks the calling thread, so only the games
// service's network thread calls it. Each platform provides it (libcurl natively).
HttpResponse HttpPerform(const HttpRequest& request);

}  // namespace eng
