#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

TEST(Log, ALogFileThatIsNotARegularFileIsRefusedWithoutWaiting) {
  const fs::path dir = fs::temp_directory_path() / ("tufton-log-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string fifo = (dir / "tufton.log").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string plain = (dir / "plain.log").string();
  // In a child, so a log that waits for a reader fails the test instead of hanging it, and
  // the log's handler and file are as this process left them afterwards.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(20);
    eng::Log::SetHandler(nullptr);
    eng::Log::SetQuiet(true);
    eng::Log::SetLogFile(fifo);
    eng::Log::Info("after");
    // A regular file still takes the log.
    eng::Log::SetLogFile(plain);
    eng::Log::Info("kept");
    eng::Log::SetLogFile("");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "setting the log file never returned";
  std::ifstream in(plain);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "kept\n");
  fs::remove_all(dir);
}

// The log file never grows past its limit: the full one becomes the one old file and a new
// one starts; a third generation drops the oldest. (A fault that repeats all night, or a
// run of days, cannot fill the disk.)
TEST(Log, TheLogFileRotatesAtItsLimitKeepingOneOldFile) {
  const fs::path dir = fs::temp_directory_path() / ("tufton-log-rotate-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "tufton.log").string();
  const pid_t child = fork();  // the default handler's file and limit stay as they were here
  ASSERT_GE(child, 0);
  if (child == 0) {
    eng::Log::SetHandler(nullptr);
    eng::Log::SetQuiet(true);
    eng::Log::SetLogFileLimit(1000);
    eng::Log::SetLogFile(path);
    const std::string line(99, 'x');  // 100 bytes with its line break
    for (int i = 0; i < 35; ++i) eng::Log::Info(line);
    eng::Log::SetLogFile("");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tufton.log", "tufton.log.1"}));
  EXPECT_EQ(fs::file_size(dir / "tufton.log.1"), 1000u);
  EXPECT_EQ(fs::file_size(dir / "tufton.log"), 500u);  // 35 lines: three files' worth, the first dropped
  fs::remove_all(dir);
}

// Text from outside (a damaged file's bytes, a typed name) goes into a log line spelled out:
// never a line break, a terminal escape or a byte that is not UTF-8; long text is cut at
// a whole character.
TEST(Log, PrintableKeepsTextOnOneSafeLine) {
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  };
  const Case cases[] = {
      {"plain words, Zoë 羊 🐑", std::string::npos, "plain words, Zoë 羊 🐑"},
      {"two\nlines\r", std::string::npos, "two\\x0alines\\x0d"},
      {"\x1b[31mred\x1b[0m", std::string::npos, "\\x1b[31mred\\x1b[0m"},
      {"bad \xff\xfe bytes \xc3", std::string::npos, "bad \\xff\\xfe bytes \\xc3"},
      {"overlong \xc0\xaf and C1 \xc2\x9b", std::string::npos, "overlong \\xc0\\xaf and C1 \\xc2\\x9b"},
      {"surrogate \xed\xa0\x80", std::string::npos, "surrogate \\xed\\xa0\\x80"},
      {"ééééé", 5, "ééé..."},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::Log::Printable(c.in, c.max), c.out) << c.in;
}
