#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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
