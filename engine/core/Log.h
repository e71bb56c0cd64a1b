#pragma once
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error, Exception };

// The log sink: every message of the program passes through the installed handler.
// A handler may wrap the one installed before it (see Log::GetHandler).
class LogHandler {
 public:
  virtual ~LogHandler() = default;
  // `format` and `args` mirror a format call: args[0] is usually the message itself.
  virtual void LogFormat(LogLevel level, const std::string& format, const std::vector<std::string>& args) = 0;
  virtual void LogException(const std::exception& e) = 0;
};

class Log {
 public:
  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Exception(const std::exception& e);

  static LogHandler* GetHandler();
  static void SetHandler(LogHandler* handler);  // not owned; nullptr restores the default
  // Where the default handler writes besides standard error (empty: nowhere).
  static void SetLogFile(const std::string& path);
  static void SetQuiet(bool quiet);  // stop writing to stderr (tests)
  // Substitutes {0}, {1}, ... in `format` with args.
  static std::string Expand(const std::string& format, const std::vector<std::string>& args);
};

}  // namespace eng
