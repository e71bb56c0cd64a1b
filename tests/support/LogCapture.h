/*
 * Installs itself as the log handler while it lives and keeps messages with their arguments filled
 * in, so tests search the final text.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/frame/VerboseLogHandler.h"

// Collects log lines for the length of a test instead of printing them.
class LogCapture : public eng::LogHandler {
 public:
  LogCapture() { eng::Log::Install(this); }
  ~LogCapture() override { eng::Log::Uninstall(this); }
  void LogFormat(eng::LogLevel, const std::string& format, const std::vector<std::string>& args) override {
    lines.push_back(eng::Log::Expand(format, args));
  }
  void LogException(const std::exception& e) override { lines.push_back(std::string("exception: ") + e.what()); }
  bool Contains(const std::string& text) const { return Count(text) > 0; }
  int Count(const std::string& text) const {
    int n = 0;
    // Adds one for each matching line, however often the text occurs in it.
    for (auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};
