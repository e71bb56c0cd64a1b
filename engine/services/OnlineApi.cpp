#include "engine/services/OnlineApi.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/UtcDate.h"
#include "engine/store/BrowserStorage.h"

namespace eng {

using nlohmann::json;

OnlineApi::OnlineApi(std::string baseUrl, std::string secretPath)
    : base_(std::move(baseUrl)), secretPath_(std::move(secretPath)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

bool OnlineApi::CheckUrl(const std::string& url, std::string& why) {
  std::string rest;
  bool tls = false;
  if (url.rfind("https://", 0) == 0) {
    tls = true;
    rest = url.substr(8);
  } else if (url.rfind("http://", 0) == 0) {
    rest = url.substr(7);
  } else {
    why = "the games server's address must begin with http:// or https://";
    return false;
  }
  const size_t slash = rest.find('/');
  const std::string hostPort = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  for (unsigned char c : path)
    if (c <= ' ' || c >= 0x7F || c == '?' || c == '#' || c == '\\') {
      why = "the games server's address has a character it may not hold";
      return false;
    }
  std::string host = hostPort, port;
  if (!hostPort.empty() && hostPort[0] == '[') {
    const size_t close = hostPort.find(']');
    if (close == std::string::npos) {
      why = "the games server's address has an unclosed [";
      return false;
    }
    host = hostPort.substr(1, close - 1);
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') {
        why = "the games server's address has text after its ]";
        return false;
      }
      port = hostPort.substr(close + 2);
    }
  } else if (const size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
    host = hostPort.substr(0, colon);
    port = hostPort.substr(colon + 1);
  }
  if (host.empty()) {
    why = "the games server's address names no host";
    return false;
  }
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':')) {
      why = "the games server's host may hold letters, digits, dots, dashes and (in brackets) colons only";
      return false;
    }
  if (!port.empty()) {
    bool digits = port.size() <= 5;
    for (unsigned char c : port) digits = digits && std::isdigit(c);
    if (!digits || std::stoi(port) < 1 || std::stoi(port) > 65535) {
      why = "the games server's port must be a number from 1 to 65535";
      return false;
    }
  }
  const bool loopback = host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
  if (!tls && !loopback) {
    why = "plain http:// goes only to this machine (127.0.0.1, localhost); use https:// for " + host;
    return false;
  }
  return true;
}

bool OnlineApi::LoadSecret(const std::string& path, bool create, std::string& secret, std::string& why) {
  const auto valid = [](const std::string& s) {
    if (s.size() != 64) return false;
    for (unsigned char c : s)
      if (!std::isxdigit(c) || std::isupper(c)) return false;
    return true;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    char buf[80];
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      // Only this user may read it, whatever made the file.
      if ((st.st_mode & 077) != 0) ::fchmod(fd, 0600);
      n = ::read(fd, buf, sizeof buf);
    }
    ::close(fd);
    std::string text = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!valid(text)) {
      // Kept as it is: it may be this player's only way back to their account.
      why = "the device secret " + path + " is not 64 hexadecimal digits; playing offline (move the file away to start a new account)";
      return false;
    }
    secret = text;
    return true;
  }
  if (errno != ENOENT) {
    why = "the device secret " + path + " cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  if (!create) {
    why = "this device has not signed in to a games server yet";
    return false;
  }
  unsigned char raw[32];
  // The system's generator (the browser's crypto.getRandomValues in the page).
  if (::getentropy(raw, sizeof raw) != 0) {
    why = std::string("no random bits for the device secret (") + std::strerror(errno) + ")";
    return false;
  }
  std::string hex;
  for (unsigned char c : raw) {
    hex += "0123456789abcdef"[c >> 4];
    hex += "0123456789abcdef"[c & 15];
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "the device secret " + path + " cannot be made (" + std::strerror(errno) + ")";
    return false;
  }
  const std::string line = hex + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written) {
    ::unlink(path.c_str());
    why = "the device secret " + path + " cannot be written";
    return false;
  }
  secret = hex;
  BrowserStorage::Flush();  // (the page keeps it in the browser's storage)
  return true;
}

std::string OnlineApi::Base64(const std::string& raw) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((raw.size() + 2) / 3 * 4);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : raw) {
    acc = (acc << 8) | c;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += a[(acc >> bits) & 63];
    }
  }
  if (bits) out += a[(acc << (6 - bits)) & 63];
  while (out.size() % 4) out += '=';
  return out;
}

std::string OnlineApi::BoardKey(const std::string& id) {
  std::string base = id;
  int64_t day = 0;
  if (SplitDayBoardId(id, base, day)) return BoardKey(base);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(dot + 1);
}

std::string OnlineApi::BoardPath(const std::string& id, BoardPeriod period, std::string& date) {
  std::string base;
  int64_t day = 0;
  date.clear();
  if (SplitDayBoardId(id, base, day)) {
    date = utc::FormatDate(day);
    return "/v1/boards/" + BoardKey(base) + "/day";
  }
  return "/v1/boards/" + BoardKey(id) + "/" + PeriodKey(period);
}

const char* OnlineApi::PeriodKey(BoardPeriod period) {
  switch (period) {
    case BoardPeriod::Today: return "day";
    case BoardPeriod::ThisWeek: return "week";
    default: return "all";
  }
}

ServiceResult OnlineApi::ResultOf(const HttpResponse& r) {
  if (r.inFlight) return ServiceResult::Failure(ServiceStatus::Unavailable, "waiting for the games server's answer");
  if (r.status >= 200 && r.status < 300) return ServiceResult::Success();
  if (r.status == 0)
    return ServiceResult::Failure(r.timedOut ? ServiceStatus::TimedOut : ServiceStatus::Unavailable,
                                  "the games server does not answer (" + r.error + ")");
  std::string reason;
  const json j = json::parse(r.body, nullptr, false);
  if (j.is_object() && j.contains("error") && j["error"].is_string()) reason = j["error"].get<std::string>();
  if (reason.empty()) reason = "HTTP " + std::to_string(r.status);
  // Only asking later can help a server that is busy, down or asks us to slow down.
  const bool later = r.status == 429 || r.status == 408 || r.status >= 500;
  ServiceResult result = ServiceResult::Failure(later ? ServiceStatus::Unavailable : ServiceStatus::Refused,
                                                "the games server says: " + reason);
  result.retryAfterSeconds = r.retryAfterSeconds;
  return result;
}

HttpResponse OnlineApi::Send(const std::string& method, const std::string& target, const std::string& body, bool auth) {
  HttpRequest req;
  req.method = method;
  req.url = base_ + target;
  req.body = body;
  req.timeoutSeconds = timeoutSeconds;
  req.cancel = &cancel;
  if (auth && !token_.empty()) req.headers.push_back({"Authorization", "Bearer " + token_});
  HttpResponse r = HttpPerform(req);
  waiting_ = r.inFlight;
  return r;
}

ServiceResult OnlineApi::SignIn(bool createSecret) {
  waiting_ = false;
  if (!token_.empty()) return ServiceResult::Success();
  std::string secret, why;
  if (!LoadSecret(secretPath_, createSecret, secret, why)) return ServiceResult::Failure(ServiceStatus::Refused, why);
  const HttpResponse r = Send("POST", "/v1/session", json{{"secret", secret}}.dump(), false);
  ServiceResult result = ResultOf(r);  // (on its way: made again, the same request carries on)
  if (!result.ok()) return result;
  const json j = json::parse(r.body, nullptr, false);
  if (!j.is_object() || !j.contains("token") || !j["token"].is_string())
    return ServiceResult::Failure(ServiceStatus::Unavailable, "the games server's sign-in answer holds no token");
  token_ = j["token"].get<std::string>();
  player_ = j.value("player", "");
  name_ = j.value("name", "");
  return result;
}

ServiceResult OnlineApi::Call(const std::string& method, const std::string& target, const std::string& body,
                              std::string& out, int* status) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    ServiceResult signIn = SignIn(true);
    if (!signIn.ok()) return signIn;
    const HttpResponse r = Send(method, target, body, true);
    if (status) *status = r.status;
    if (r.inFlight) return ResultOf(r);
    if (r.status == 401 && attempt == 0) {
      token_.clear();  // expired or signed out: once more with a new session
      continue;
    }
    out = r.body;
    return ResultOf(r);
  }
  return ServiceResult::Failure(ServiceStatus::Refused, "the games server refuses this device's sign-in");
}

ServiceResult OnlineApi::LoadBoard(const std::string& board, BoardPeriod period, int count, LeaderboardPage& page) {
  std::string date;
  std::string target = BoardPath(board, period, date);
  target += "/top?n=" + std::to_string(std::clamp(count, 1, 100));
  if (!date.empty()) target += "&date=" + date;
  std::string body;
  // The board reads without a session; with one, it says where this player stands.
  ServiceResult result = SignIn(false);
  if (waiting_) return result;
  HttpResponse r;
  if (result.ok()) {
    result = Call("GET", target, "", body);
  } else {
    r = Send("GET", target, "", false);
    result = ResultOf(r);
    body = r.body;
  }
  if (!result.ok()) return result;
  const json j = json::parse(body, nullptr, false);
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array())
    return ServiceResult::Failure(ServiceStatus::Unavailable, "the games server's board answer is not one");
  page = {};
  for (const auto& e : j["entries"]) {
    if (!e.is_object()) continue;
    LeaderboardEntry entry;
    entry.rank = e.value("rank", 0);
    entry.playerName = e.value("name", "");
    entry.score = e.value("score", int64_t{0});
    entry.runId = e.contains("score_id") && e["score_id"].is_string() ? e["score_id"].get<std::string>() : "";
    page.top.push_back(entry);
  }
  page.total = j.value("total", int64_t{0});
  page.periodKey = j.value("key", "");
  if (j.contains("me") && j["me"].is_object()) {
    page.hasLocalEntry = true;
    page.localEntry.rank = j["me"].value("rank", 0);
    page.localEntry.score = j["me"].value("score", int64_t{0});
    page.localEntry.playerName = name_;
  }
  return result;
}

ServiceResult OnlineApi::LoadTopReplay(const std::string& board, BoardPeriod period, std::string& bytes,
                                       LeaderboardEntry& whose) {
  LeaderboardPage page;
  ServiceResult result = LoadBoard(board, period, 1, page);
  if (waiting_ || !result.ok()) return result;
  if (page.top.empty()) return ServiceResult::Failure(ServiceStatus::Refused, "no proven run is on this board yet");
  whose = page.top.front();
  // The id goes into the request's path: only the characters an id of the server's has.
  const std::string& id = whose.runId;
  bool plain = !id.empty() && id.size() <= 64;
  for (unsigned char c : id) plain = plain && (std::isalnum(c) || c == '-' || c == '_');
  if (!plain) return ServiceResult::Failure(ServiceStatus::Unavailable, "the games server names its best run oddly");
  const HttpResponse r = Send("GET", "/v1/replays/" + id, "", false);
  if (r.inFlight) return ResultOf(r);
  result = ResultOf(r);
  if (result.ok()) bytes = r.body;
  return result;
}

}  // namespace eng
