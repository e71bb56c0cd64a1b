#include "engine/core/Log.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <utility>

namespace eng {

namespace {

class DefaultHandler final : public LogHandler {
 public:
  void LogFormat(LogLevel level, const std::string& format, const std::vector<std::string>& args) override {
    // One line each, whatever a message carries: a file's bytes, a name typed in.
    const std::string line = Log::Printable(Log::Expand(format, args));
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (!quiet) std::cerr << tag << line << '\n';
    Write(tag, line);
  }
  void LogException(const std::exception& e) override {
    if (!quiet) std::cerr << "exception: " << e.what() << '\n';
    Write("exception: ", Log::Printable(e.what()));
  }
  void Write(const char* tag, const std::string& line) {
    if (!file) return;
    const int n = std::fprintf(file.get(), "%s%s\n", tag, line.c_str());
    std::fflush(file.get());
    if (n > 0) written += static_cast<uint64_t>(n);
    if (limit > 0 && written >= limit) Rotate();
  }
  // The full log becomes the one old file (the one before is dropped) and a new one starts.
  void Rotate() {
    file.reset();
    const std::string old = path + ".1";
    if (std::rename(path.c_str(), old.c_str()) != 0) {
      if (!quiet) std::cerr << "warning: Log: cannot set the full log " << path << " aside (" << std::strerror(errno)
                            << "); logging to standard error only\n";
      return;
    }
    std::string why;
    file.reset(OpenLogFile(path, written, why));
    if (!file && !quiet) std::cerr << "warning: Log: " << why << "; logging to standard error only\n";
  }
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // Opened without blocking and checked before use: a FIFO or device in the log's place
  // would otherwise hang the start or swallow the log. `size` is what it holds already.
  static std::FILE* OpenLogFile(const std::string& path, uint64_t& size, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      why = path + " is not a regular file";
      return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
      why = "cannot open " + path + " for writing (" + std::strerror(errno) + ")";
      return nullptr;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      why = path + " is not a regular file";
      return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "a");
    if (!f) {
      ::close(fd);
      why = "cannot open " + path + " for writing";
      return nullptr;
    }
    size = static_cast<uint64_t>(st.st_size);
    return f;
  }
  std::unique_ptr<std::FILE, Closer> file;
  std::string path;
  uint64_t written = 0;
  uint64_t limit = Log::cDefaultLogFileLimit;
  bool quiet = false;
};

DefaultHandler& Default() {
  static DefaultHandler h;
  return h;
}
// The installed handlers, bottom first. The log is the process's one stream of lines.
std::vector<LogHandler*>& Stack() {
  static std::vector<LogHandler*> stack;
  return stack;
}

thread_local Log::Hold* tHold = nullptr;

void Emit(LogLevel level, const std::string& message) {
  if (tHold) {
    tHold->Keep(level, message);
    return;
  }
  Log::GetHandler()->LogFormat(level, "{0}", {message});
}

}  // namespace

Log::Hold::Hold() : outer_(tHold) { tHold = this; }
Log::Hold::~Hold() {
  tHold = outer_;
  // Lines nobody took are still the program's: written where this thread writes now.
  if (!lines_.empty()) Write(lines_);
}
std::vector<Log::Line> Log::Hold::Take() { return std::exchange(lines_, {}); }

void Log::Write(const std::vector<Line>& lines) {
  for (const Line& l : lines) Emit(l.level, l.text);
}

void Log::Info(const std::string& m) { Emit(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Emit(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Emit(LogLevel::Error, m); }
void Log::Exception(const std::exception& e) { GetHandler()->LogException(e); }

LogHandler* Log::GetHandler() { return Stack().empty() ? &Default() : Stack().back(); }
void Log::SetHandler(LogHandler* handler) {
  Stack().clear();
  if (handler) Stack().push_back(handler);
}
void Log::Install(LogHandler* handler) {
  if (!handler) return;
  // Removing it first keeps a handler in the stack at most once. With A, B, A stacked, Next would
  // send A to B and B back to A without end.
  Uninstall(handler);
  Stack().push_back(handler);
}
void Log::Uninstall(LogHandler* handler) {
  auto& s = Stack();
  s.erase(std::remove(s.begin(), s.end(), handler), s.end());
}
LogHandler* Log::Next(const LogHandler* handler) {
  auto& s = Stack();
  // Searches from the top down. With A below B, Next(B) is A and Next(A) is the default handler.
  for (size_t i = s.size(); i-- > 0;)
    if (s[i] == handler) return i > 0 ? s[i - 1] : &Default();
  return &Default();
}

void Log::SetLogFile(const std::string& path) {
  DefaultHandler& d = Default();
  d.file.reset();
  d.path = path;
  if (path.empty()) return;
  std::string why;
  d.file.reset(DefaultHandler::OpenLogFile(path, d.written, why));
  if (!d.file) {
    Warning("Log:SetLogFile: " + why + "; logging to standard error only");
    return;
  }
  // A log left full by the last run starts this one afresh.
  if (d.limit > 0 && d.written >= d.limit) d.Rotate();
}

void Log::SetLogFileLimit(uint64_t bytes) {
  Default().limit = bytes;
  if (Default().file && bytes > 0 && Default().written >= bytes) Default().Rotate();
}

void Log::SetQuiet(bool quiet) { Default().quiet = quiet; }

std::string Log::Printable(std::string_view text, size_t maxBytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 8);
  auto escape = [&](unsigned char c) {
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  size_t i = 0;
  while (i < text.size()) {
    if (out.size() >= maxBytes) {
      out += "...";
      break;
    }
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) escape(c);
      else out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The length a lead byte promises, and the smallest code point that length may hold.
    const size_t len = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 && c < 0xf0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
    bool valid = len > 0 && len <= 4 && i + len <= text.size();
    uint32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; valid && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + k]);
      valid = (cc & 0xc0) == 0x80;
      cp = (cp << 6) | (cc & 0x3f);
    }
    valid = valid && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10ffff)) &&
            !(cp >= 0xd800 && cp <= 0xdfff);
    // C1 controls (a terminal reads some as escapes) are spelled out like C0 ones.
    if (!valid || (cp >= 0x80 && cp <= 0x9f)) {
      escape(c);
      ++i;
      continue;
    }
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

std::string Log::Expand(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 32);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '{') {
      size_t close = format.find('}', i);
      if (close != std::string::npos && close > i + 1) {
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) digits = digits && std::isdigit(static_cast<unsigned char>(format[k]));
        if (digits) {
          size_t idx = std::stoul(format.substr(i + 1, close - i - 1));
          // An index with no argument drops out: "{0}-{1}" with only "a" gives "a-". Inserted text
          // is not scanned again for placeholders.
          if (idx < args.size()) out += args[idx];
          i = close;
          continue;
        }
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace eng
