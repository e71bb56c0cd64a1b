#pragma once
// Real PostgreSQL, Redis and service processes for the service's tests, all on 127.0.0.1.
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace svctest {

// A private PostgreSQL cluster in a temporary folder, run as an unprivileged user when the
// tests run as root. One per test process, started when first asked for and stopped at exit.
class PgCluster {
 public:
  static PgCluster& Shared();
  // A new empty database; its libpq connection string.
  std::string NewDatabase();
  int Port() const { return port_; }
  void Stop();
  ~PgCluster() { Stop(); }

 private:
  PgCluster();
  std::string dir_, password_;
  int port_ = 0;
  int databases_ = 0;
  bool running_ = false;
};

// A child process with its output kept in a file; stopped (SIGTERM, then SIGKILL) when dropped.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::string& logFile,
        const std::map<std::string, std::string>& env = {});
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  // Exit status after SIGTERM (or the status it exited with already).
  int Stop();
  bool Running();
  pid_t Pid() const { return pid_; }
  std::string Log() const;

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  std::string log_;
};

// A throwaway Redis on a free loopback port, nothing saved.
class RedisProc {
 public:
  explicit RedisProc(int port = 0);  // 0: a free one
  ~RedisProc();
  int Port() const { return port_; }

 private:
  std::string dir_;
  int port_ = 0;
  std::unique_ptr<Child> child_;
};

// tufton-server on a free loopback port.
class ServerProc {
 public:
  ServerProc(const std::string& conninfo, const std::vector<std::string>& extraArgs = {});
  ~ServerProc();
  int Port() const { return port_; }
  int Stop() { return child_->Stop(); }
  std::string Log() const { return child_->Log(); }

 private:
  std::string dir_;
  int port_ = 0;
  std::unique_ptr<Child> child_;
};

struct HttpReply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names lower-case
  std::string body;
};

// One request on a new connection (Connection: close), raw bytes on the wire.
HttpReply Http(int port, const std::string& method, const std::string& target, const std::string& body = "",
               const std::map<std::string, std::string>& headers = {});
// Sends exactly these bytes and reads the answer.
HttpReply RawHttp(int port, const std::string& bytes);

std::string BuildDir();
std::string TempDir(const std::string& prefix);  // made fresh, removed by nobody: the caller's
int FreePort();

}  // namespace svctest
