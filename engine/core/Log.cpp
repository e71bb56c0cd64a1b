#include "engine/core/Log.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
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
    const std::string line = Log::Expand(format, args);
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (!quiet) std::cerr << tag << line << '\n';
    if (file) {
      std::fprintf(file.get(), "%s%s\n", tag, line.c_str());
      std::fflush(file.get());
    }
  }
  void LogException(const std::exception& e) override {
    if (!quiet) std::cerr << "exception: " << e.what() << '\n';
    if (file) {
      std::fprintf(file.get(), "exception: %s\n", e.what());
      std::fflush(file.get());
    }
  }
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file;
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
  Uninstall(handler);
  Stack().push_back(handler);
}
void Log::Uninstall(LogHandler* handler) {
  auto& s = Stack();
  s.erase(std::remove(s.begin(), s.end(), handler), s.end());
}
LogHandler* Log::Next(const LogHandler* handler) {
  auto& s = Stack();
  for (size_t i = s.size(); i-- > 0;)
    if (s[i] == handler) return i > 0 ? s[i - 1] : &Default();
  return &Default();
}

void Log::SetLogFile(const std::string& path) {
  if (path.empty()) {
    Default().file.reset();
    return;
  }
  // Opened without blocking and checked before use: a FIFO or device in the log's place
  // would otherwise hang the start or swallow the log.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    Warning("Log:SetLogFile: " + path + " is not a regular file; logging to standard error only");
    return;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    Warning("Log:SetLogFile: cannot open " + path + " for writing (" + std::strerror(errno) +
            "); logging to standard error only");
    return;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Warning("Log:SetLogFile: " + path + " is not a regular file; logging to standard error only");
    return;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* f = ::fdopen(fd, "a");
  if (!f) {
    ::close(fd);
    Warning("Log:SetLogFile: cannot open " + path + " for writing; logging to standard error only");
    return;
  }
  Default().file.reset(f);
}

void Log::SetQuiet(bool quiet) { Default().quiet = quiet; }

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
