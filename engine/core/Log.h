#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error, Exception };

// The log sink: every message of the program passes through the installed handler.
// Handlers stack up: the latest installed hears a message first, and a handler that
// wraps another passes it on to Log::Next(this), so a wrapper never keeps a pointer to a
// handler that may be gone by the time it writes.
class LogHandler {
 public:
  virtual ~LogHandler() = default;
  // `format` and `args` mirror a format call: args[0] is usually the message itself.
  virtual void LogFormat(LogLevel level, const std::string& format, const std::vector<std::string>& args) = 0;
  virtual void LogException(const std::exception& e) = 0;
};

class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  // While one lives, the lines this thread logs are kept in it instead of written: a worker
  // thread hands them to the game thread, whose handlers (and their frame prefix) are not
  // for other threads to call.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    std::vector<Line> Take();
    void Keep(LogLevel level, const std::string& text) { lines_.push_back({level, text}); }

   private:
    std::vector<Line> lines_;
    Hold* outer_;
  };
  // Writes lines kept by a Hold, in order (on the thread whose handlers may run).
  static void Write(const std::vector<Line>& lines);

  static void Info(const std::string& message);
  static void Warning(const std::string& message);
  static void Error(const std::string& message);
  static void Exception(const std::exception& e);

  static LogHandler* GetHandler();  // the top of the stack, or the default
  // Replaces the whole stack with this one handler (not owned); nullptr restores the default.
  static void SetHandler(LogHandler* handler);
  static void Install(LogHandler* handler);    // on top (moved there if installed already)
  static void Uninstall(LogHandler* handler);  // from wherever it is in the stack
  static LogHandler* Next(const LogHandler* handler);  // the one below it, or the default
  // Where the default handler writes besides standard error (empty: nowhere). The file is
  // kept under a size: past it, it becomes "<path>.1" (replacing the older one) and a new
  // file starts, so a long run or a fault that repeats never fills the disk.
  static void SetLogFile(const std::string& path);
  static constexpr uint64_t cDefaultLogFileLimit = 4u << 20;
  static void SetLogFileLimit(uint64_t bytes);  // 0: no limit
  static void SetQuiet(bool quiet);  // stop writing to stderr (tests)
  // `text` made safe for one line of a log or a terminal: valid UTF-8 stays as it is,
  // except control characters (a line break, an escape sequence's ESC) and bytes that are
  // not UTF-8, which become \xNN; longer than `maxBytes`, it is cut at a whole character
  // and ends in "...".
  static std::string Printable(std::string_view text, size_t maxBytes = std::string::npos);
  // Substitutes {0}, {1}, ... in `format` with args.
  static std::string Expand(const std::string& format, const std::vector<std::string>& args);
};

}  // namespace eng
