// The games server's requests in the browser, through the page's fetch. The page has one
// thread, so nothing waits: a request is started, and asked again on later frames until
// its answer is there (see HttpPerform).
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/platform/Http.h"

// Starts a request; its number. Redirects are refused (the secret must not follow one
// elsewhere), no cookies are sent, and the request is given up after `timeoutMs`.
EM_JS(int, tufton_fetch_start, (const char* method, const char* url, const char* body, const char* auth, int timeoutMs), {
  var all = Module.tuftonFetches || (Module.tuftonFetches = { next: 1, live: {} });
  var id = all.next++;
  var slot = (all.live[id] = { done: false, status: 0, body: new Uint8Array(0), error: "", timedOut: false, retryAfter: 0 });
  var headers = {};
  var text = UTF8ToString(body);
  if (text.length) headers["Content-Type"] = "application/json";
  var token = UTF8ToString(auth);
  if (token.length) headers["Authorization"] = token;
  var abort = new AbortController();
  var timer = setTimeout(function () { slot.timedOut = true; abort.abort(); }, timeoutMs);
  var init = { method: UTF8ToString(method), headers: headers, redirect: "error", credentials: "omit", cache: "no-store",
               signal: abort.signal };
  if (text.length) init.body = text;
  fetch(UTF8ToString(url), init)
    .then(function (r) {
      slot.status = r.status;
      slot.retryAfter = Number(r.headers.get("Retry-After")) || 0;
      return r.arrayBuffer();
    })
    .then(function (b) { slot.body = new Uint8Array(b); })
    .catch(function (e) {
      slot.status = 0;
      slot.error = slot.timedOut ? "timed out" : String((e && e.message) || e);
    })
    .finally(function () {
      clearTimeout(timer);
      slot.done = true;
    });
  return id;
});

EM_JS(int, tufton_fetch_done, (int id), {
  var slot = Module.tuftonFetches && Module.tuftonFetches.live[id];
  return slot && slot.done ? 1 : 0;
});

// The answer's parts (texts as new UTF-8 strings the caller frees; the body as bytes, a
// replay file or JSON); the request is forgotten once its body is taken.
EM_JS(int, tufton_fetch_status, (int id), { return Module.tuftonFetches.live[id].status; });
EM_JS(int, tufton_fetch_timed_out, (int id), { return Module.tuftonFetches.live[id].timedOut ? 1 : 0; });
EM_JS(double, tufton_fetch_retry_after, (int id), { return Module.tuftonFetches.live[id].retryAfter; });
EM_JS(char*, tufton_fetch_error, (int id), { return allocateUTF8(Module.tuftonFetches.live[id].error); });
EM_JS(int, tufton_fetch_body_size, (int id), { return Module.tuftonFetches.live[id].body.length; });
EM_JS(void, tufton_fetch_take_body, (int id, char* into), {
  HEAPU8.set(Module.tuftonFetches.live[id].body, into);
  delete Module.tuftonFetches.live[id];
});

namespace eng {

namespace {

std::string Take(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

}  // namespace

HttpResponse HttpPerform(const HttpRequest& request) {
  // The requests on their way, by what they ask: the same request made again is the same.
  static std::map<std::string, int> live;
  std::string auth;
  for (const auto& [name, value] : request.headers)
    if (name == "Authorization") auth = value;
  const std::string key = request.method + '\n' + request.url + '\n' + auth + '\n' + request.body;
  HttpResponse response;
  auto it = live.find(key);
  if (it == live.end()) {
    const int timeoutMs = static_cast<int>(request.timeoutSeconds * 1000);
    live[key] = tufton_fetch_start(request.method.c_str(), request.url.c_str(), request.body.c_str(), auth.c_str(),
                                   timeoutMs > 0 ? timeoutMs : 10000);
    response.inFlight = true;
    return response;
  }
  const int id = it->second;
  if (!tufton_fetch_done(id)) {
    response.inFlight = true;
    return response;
  }
  live.erase(it);
  response.status = tufton_fetch_status(id);
  response.timedOut = tufton_fetch_timed_out(id) != 0;
  response.retryAfterSeconds = tufton_fetch_retry_after(id);
  response.error = Take(tufton_fetch_error(id));
  response.body.resize(static_cast<size_t>(tufton_fetch_body_size(id)));
  tufton_fetch_take_body(id, response.body.data());
  if (response.status == 0 && response.error.empty()) response.error = "no answer";
  return response;
}

}  // namespace eng
