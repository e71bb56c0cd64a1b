#include "engine/core/Log.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

namespace eng {

namespace {

class DefaultHandler final : public LogHandler {
 public:
  void LogFormat(LogLevel level, const std::string& format, const std::vector<std::string>& args) override {
    const std::string line = Log::Expand(format, args);
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    if (!quiet) std::cerr << tag << line << '\n';
    if (file) {
      *file << tag << line << '\n';
      file->flush();
    }
  }
  void LogException(const std::exception& e) override {
    if (!quiet) std::cerr << "exception: " << e.what() << '\n';
    if (file) *file << "exception: " << e.what() << std::endl;
  }
  std::unique_ptr<std::ofstream> file;
  bool quiet = false;
};

DefaultHandler& Default() {
  static DefaultHandler h;
  return h;
}
LogHandler* gHandler = nullptr;

void Emit(LogLevel level, const std::string& message) {
  Log::GetHandler()->LogFormat(level, "{0}", {message});
}

}  // namespace

void Log::Info(const std::string& m) { Emit(LogLevel::Info, m); }
void Log::Warning(const std::string& m) { Emit(LogLevel::Warning, m); }
void Log::Error(const std::string& m) { Emit(LogLevel::Error, m); }
void Log::Exception(const std::exception& e) { GetHandler()->LogException(e); }

LogHandler* Log::GetHandler() { return gHandler ? gHandler : &Default(); }
void Log::SetHandler(LogHandler* handler) { gHandler = handler; }

void Log::SetLogFile(const std::string& path) {
  if (path.empty()) {
    Default().file.reset();
    return;
  }
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*f) {
    Warning("Log:SetLogFile: cannot open " + path + " for writing; logging to standard error only");
    return;
  }
  Default().file = std::move(f);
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
