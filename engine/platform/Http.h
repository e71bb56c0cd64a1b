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
  // The browser cannot wait for an answer: the request is on its way, and the same
  // request made again on a later frame gets its answer once it came.
  bool inFlight = false;
};

// One request, answered when it is done: blocks the calling thread, so only the games
// service's network thread calls it. Each platform provides it (libcurl natively). In the
// browser (the page's fetch) it never blocks: the first call starts the request and
// answers inFlight; the same request asked again answers inFlight until its answer came,
// then with the answer, once.
HttpResponse HttpPerform(const HttpRequest& request);

}  // namespace eng
