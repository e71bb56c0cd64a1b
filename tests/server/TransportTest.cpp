#include <cstdio>
#include <filesystem>
#include <thread>

#include "Migrations.h"
#include "ServiceFixture.h"

namespace svctest {
namespace {

std::string Output(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(ServiceTransport, PlainHttpOnlyOnLoopback) {
  std::string dir = TempDir("tufton-offloop-");
  Child server({BuildDir() + "/server/tufton-server", "--db", "host=127.0.0.1 port=1 dbname=x", "--listen", "0.0.0.0",
                "--port", "0"},
               dir + "/log");
  for (int i = 0; i < 200 && server.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(server.Stop(), 1);
  EXPECT_NE(server.Log().find("plain HTTP only on a loopback address"), std::string::npos) << server.Log();
  std::filesystem::remove_all(dir);
}

TEST(ServiceTransport, ServesTlsWithACertificateAndKey) {
  std::string dir = TempDir("tufton-tls-");
  std::string mk = "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " + dir +
                   "/key.pem -out " + dir + "/cert.pem 2>/dev/null";
  ASSERT_EQ(std::system(mk.c_str()), 0);
  ServerProc server(PgCluster::Shared().NewDatabase(), {"--cert", dir + "/cert.pem", "--key", dir + "/key.pem"});
  std::string url = "https://127.0.0.1:" + std::to_string(server.Port()) + "/v1/health";
  std::string body = Output("curl -s --cacert " + dir + "/cert.pem " + url);
  EXPECT_NE(body.find("\"ok\":true"), std::string::npos) << body << server.Log();
  // Plain HTTP to the TLS port gets nothing served.
  HttpReply plain = Http(server.Port(), "GET", "/v1/health");
  EXPECT_NE(plain.status, 200);
  std::filesystem::remove_all(dir);
}

TEST(ServiceTransport, MigrationsApplyOnceAcrossServersStartingTogether) {
  std::string db = PgCluster::Shared().NewDatabase();
  {
    ServerProc a(db), b(db);  // both ran the migrations at start
    EXPECT_EQ(Http(a.Port(), "GET", "/v1/health").status, 200);
    EXPECT_EQ(Http(b.Port(), "GET", "/v1/health").status, 200);
  }
  svc::Db sql(db);
  svc::Result r = sql.Exec("SELECT count(*), max(version) FROM schema_migrations");
  EXPECT_EQ(r.Int(0, 0), static_cast<int64_t>(svc::Migrations().size()));
  EXPECT_EQ(svc::ApplyMigrations(sql).size(), 0u);  // nothing left to apply
}

}  // namespace
}  // namespace svctest
