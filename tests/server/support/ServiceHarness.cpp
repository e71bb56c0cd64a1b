#include "ServiceHarness.h"

#include "Db.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace svctest {

std::string BuildDir() { return TUFTON_BUILD_DIR; }

std::string TempDir(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string t = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!mkdtemp(t.data())) throw std::runtime_error("cannot make a temporary folder");
  return t;
}

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// The user PostgreSQL runs as when we are root: it refuses to run as root.
static const passwd* Unprivileged() {
  if (geteuid() != 0) return nullptr;
  if (const passwd* p = getpwnam("postgres")) return p;
  return getpwnam("nobody");
}

static int Run(const std::vector<std::string>& argv, const std::string& log, bool asUnprivileged) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    if (asUnprivileged) {
      if (const passwd* p = Unprivileged()) {
        if (setgid(p->pw_gid) != 0 || setuid(p->pw_uid) != 0) _exit(126);
      }
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

static std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

static const std::string cPgBin = "/usr/lib/postgresql/15/bin/";

// Stops the shared cluster when the test program ends.
class ClusterEnvironment : public ::testing::Environment {
 public:
  void TearDown() override { PgCluster::Shared().Stop(); }
};

PgCluster& PgCluster::Shared() {
  static PgCluster* c = [] {
    ::testing::AddGlobalTestEnvironment(new ClusterEnvironment);
    return new PgCluster();
  }();
  return *c;
}

PgCluster::PgCluster() {
  dir_ = TempDir("tufton-pg-");
  chmod(dir_.c_str(), 0700);
  if (const passwd* p = Unprivileged()) {
    if (chown(dir_.c_str(), p->pw_uid, p->pw_gid) != 0) throw std::runtime_error("cannot hand the cluster's folder over");
  }
  std::mt19937_64 rng(std::random_device{}());
  password_ = std::to_string(rng()) + std::to_string(rng());
  std::string pw = dir_ + "/pw";
  {
    std::ofstream(pw) << password_ << "\n";
  }
  chmod(pw.c_str(), 0600);
  if (const passwd* p = Unprivileged()) {
    if (chown(pw.c_str(), p->pw_uid, p->pw_gid) != 0) throw std::runtime_error("cannot hand the password file over");
  }
  std::string log = dir_ + "/setup.log";
  if (Run({cPgBin + "initdb", "-D", dir_ + "/data", "-U", "tufton", "--auth=scram-sha-256", "--pwfile=" + pw, "-E",
           "UTF8", "--locale=C", "-N"},
          log, true) != 0)
    throw std::runtime_error("initdb failed:\n" + Slurp(log));
  fs::remove(pw);
  for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
    port_ = FreePort();
    std::string opts = "-c listen_addresses=127.0.0.1 -c port=" + std::to_string(port_) + " -c unix_socket_directories=" +
                       dir_ + " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
                       " -c shared_buffers=32MB";
    running_ = Run({cPgBin + "pg_ctl", "-D", dir_ + "/data", "-l", dir_ + "/server.log", "-o", opts, "-w", "-t", "30",
                    "start"},
                   log, true) == 0;
  }
  if (!running_) throw std::runtime_error("PostgreSQL did not start:\n" + Slurp(log) + Slurp(dir_ + "/server.log"));
}

std::string PgCluster::NewDatabase() {
  std::string name = "t" + std::to_string(++databases_);
  std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=tufton password=" + password_;
  svc::Db admin(base + " dbname=postgres");
  admin.Run("CREATE DATABASE " + name);
  return base + " dbname=" + name;
}

void PgCluster::Stop() {
  if (!running_) return;
  running_ = false;
  Run({cPgBin + "pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"}, "/dev/null", true);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

Child::Child(const std::vector<std::string>& argv, const std::string& logFile,
             const std::map<std::string, std::string>& env)
    : log_(logFile) {
  pid_ = fork();
  if (pid_ == 0) {
    int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
}

bool Child::Running() {
  if (pid_ < 0) return false;
  int st = 0;
  pid_t r = waitpid(pid_, &st, WNOHANG);
  if (r == pid_) {
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    pid_ = -1;
    return false;
  }
  return true;
}

int Child::Stop() {
  if (!Running()) return status_;
  kill(pid_, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (!Running()) return status_;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  int st = 0;
  waitpid(pid_, &st, 0);
  pid_ = -1;
  status_ = 137;
  return status_;
}

std::string Child::Log() const { return Slurp(log_); }

RedisProc::RedisProc(int port) {
  dir_ = TempDir("tufton-redis-");
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = port ? port : FreePort();
    child_ = std::make_unique<Child>(
        std::vector<std::string>{"redis-server", "--bind", "127.0.0.1", "--port", std::to_string(port_), "--save", "",
                                 "--appendonly", "no", "--dir", dir_},
        dir_ + "/redis.log");
    for (int i = 0; i < 100; ++i) {
      if (Slurp(dir_ + "/redis.log").find("Ready to accept") != std::string::npos) return;
      if (!child_->Running()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  throw std::runtime_error("redis-server did not start:\n" + Slurp(dir_ + "/redis.log"));
}

RedisProc::~RedisProc() {
  child_->Stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

ServerProc::~ServerProc() {
  child_->Stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

ServerProc::ServerProc(const std::string& conninfo, const std::vector<std::string>& extraArgs) {
  dir_ = TempDir("tufton-server-");
  std::vector<std::string> argv = {BuildDir() + "/server/tufton-server", "--db", conninfo, "--port", "0",
                                   "--port-file", dir_ + "/port", "--threads", "4"};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  child_ = std::make_unique<Child>(argv, dir_ + "/server.log");
  for (int i = 0; i < 600; ++i) {
    std::string p = Slurp(dir_ + "/port");
    if (!p.empty()) {
      port_ = std::stoi(p);
      return;
    }
    if (!child_->Running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("tufton-server did not start:\n" + Slurp(dir_ + "/server.log"));
}

HttpReply RawHttp(int port, const std::string& bytes) {
  HttpReply r;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{15, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return r;
  }
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string in;
  char buf[65536];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  size_t end = in.find("\r\n\r\n");
  if (end == std::string::npos || in.size() < 12) return r;
  r.status = std::atoi(in.c_str() + 9);
  std::istringstream head(in.substr(0, end));
  std::string line;
  std::getline(head, line);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t c = line.find(':');
    if (c == std::string::npos) continue;
    std::string k = line.substr(0, c), v = line.substr(c + 1);
    for (char& ch : k) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    r.headers[k] = v;
  }
  r.body = in.substr(end + 4);
  return r;
}

HttpReply Http(int port, const std::string& method, const std::string& target, const std::string& body,
               const std::map<std::string, std::string>& headers) {
  std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  for (const auto& [k, v] : headers) req += k + ": " + v + "\r\n";
  if (!body.empty() || method == "POST" || method == "PUT")
    req += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  req += "\r\n" + body;
  return RawHttp(port, req);
}

}  // namespace svctest
