#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/ServiceHarness.h"

namespace svctest {
namespace {

// Reads what the terminal shows until `until` appears or the time is up.
bool ReadUntil(int fd, std::string& out, const std::string& until, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (out.find(until) != std::string::npos) return true;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out.find(until) != std::string::npos;
}

// The README's command, in a terminal as a person runs it: it starts everything, the
// address it prints answers, and Ctrl+C stops it all.
TEST(ServeScript, StartsTheServiceAndStopsItOnCtrlC) {
  std::string data = TempDir("tufton-serve-");
  int port = FreePort();
  int fd = -1;
  pid_t pid = forkpty(&fd, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::string script = std::string(TUFTON_SOURCE_ROOT) + "/serve.sh";
    execl(script.c_str(), script.c_str(), "--port", std::to_string(port).c_str(), "--data", data.c_str(), "--workers",
          "1", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string out;
  std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
  ASSERT_TRUE(ReadUntil(fd, out, "Ctrl+C stops", 90)) << out;
  EXPECT_NE(out.find("--service " + url), std::string::npos) << out;
  EXPECT_EQ(Http(port, "GET", "/v1/health").status, 200);
  char ctrlC = 3;
  ASSERT_EQ(write(fd, &ctrlC, 1), 1);
  EXPECT_TRUE(ReadUntil(fd, out, "serve.sh: stopped", 60)) << out;
  int st = 0;
  waitpid(pid, &st, 0);
  close(fd);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
  EXPECT_EQ(Http(port, "GET", "/v1/health").status, 0);  // nothing listens any more
  // The cluster's files stay for the next run; the password file is the owner's alone.
  EXPECT_TRUE(std::filesystem::exists(data + "/pg/PG_VERSION"));
  auto perms = std::filesystem::status(data + "/pgpass").permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all), std::filesystem::perms::none);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace svctest
