#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/frame/VerboseLogHandler.h"

// Collects log lines for the length of a test instead of printing them.
class LogCapture : public eng::LogHandler {
 public:
  LogCapture() : previous_(eng::Log::GetHandler()) { eng::Log::SetHandler(this); }
  ~LogCapture() override {
    eng::Log::SetHandler(previous_ == this ? nullptr : previous_);
    // A scene started meanwhile may have wrapped this capture in the timestamping sink;
    // that sink must not keep writing to it once it is gone.
    game::VerboseLogHandler::Forget(this);
  }
  void LogFormat(eng::LogLevel, const std::string& format, const std::vector<std::string>& args) override {
    lines.push_back(eng::Log::Expand(format, args));
  }
  void LogException(const std::exception& e) override { lines.push_back(std::string("exception: ") + e.what()); }
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  int Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;

 private:
  eng::LogHandler* previous_;
};
