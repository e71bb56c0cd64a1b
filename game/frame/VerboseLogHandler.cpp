/*
 * Puts a time and frame stamp in front of log messages and hands them to the next handler down.
 * Install and Uninstall act on one shared instance, so both refer to the same object.
 */
#include "game/frame/VerboseLogHandler.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/core/Time.h"

namespace game {

namespace {
VerboseLogHandler& Handler() {
  static VerboseLogHandler handler;
  return handler;
}
}  // namespace

void VerboseLogHandler::Install() { eng::Log::Install(&Handler()); }  // on top of the sink there now
void VerboseLogHandler::Uninstall() { eng::Log::Uninstall(&Handler()); }

std::string VerboseLogHandler::Prefix() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  // The frame number is padded to at least four digits: 37 prints as 0037, while 12345 prints in
  // full.
  std::snprintf(buf, sizeof buf, "[%02d:%02d:%02d:%03d][F(%04lld)]", local.tm_hour, local.tm_min, local.tm_sec, ms,
                static_cast<long long>(eng::Time::frameCount()));
  return buf;
}

void VerboseLogHandler::LogFormat(eng::LogLevel level, const std::string& format, const std::vector<std::string>& args) {
  // The tag is looked for only at the start of the first argument, not in the format.
  if (!EmitTraces && !args.empty() && args[0].rfind("[TRACE]", 0) == 0) return;
  eng::Log::Next(this)->LogFormat(level, Prefix() + " " + format, args);
}

void VerboseLogHandler::LogException(const std::exception& e) {
  eng::Log::Next(this)->LogException(e);
}

}  // namespace game
