#pragma once
#include "engine/core/Log.h"

namespace game {

// Prefixes every log line with the local time and the frame number, and drops
// "[TRACE]" messages unless traces are switched on.
class VerboseLogHandler : public eng::LogHandler {
 public:
  static inline bool EmitTraces = false;
  // Wraps the handler installed now and installs itself.
  static void Install();
  static std::string Prefix();  // "[HH:mm:ss:fff][F(0000)]"
  // A sink about to go away: if it is the one wrapped, the prefix writes nowhere until
  // the next Install wraps another.
  static void Forget(const eng::LogHandler* sink) {
    if (defaultLogHandler == sink) defaultLogHandler = nullptr;
  }

  void LogFormat(eng::LogLevel level, const std::string& format, const std::vector<std::string>& args) override;
  void LogException(const std::exception& e) override;

 private:
  static inline eng::LogHandler* defaultLogHandler = nullptr;
};

}  // namespace game
