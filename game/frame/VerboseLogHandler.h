#pragma once
#include "engine/core/Log.h"

namespace game {

// Prefixes every log line with the local time and the frame number, and drops
// "[TRACE]" messages unless traces are switched on.
class VerboseLogHandler : public eng::LogHandler {
 public:
  static inline bool EmitTraces = false;
  // Installs itself on top of the sink installed now; it writes through whatever sink is
  // below it when a line comes.
  static void Install();
  static void Uninstall();
  static std::string Prefix();  // "[HH:mm:ss:fff][F(0000)]"

  void LogFormat(eng::LogLevel level, const std::string& format, const std::vector<std::string>& args) override;
  void LogException(const std::exception& e) override;
};

}  // namespace game
