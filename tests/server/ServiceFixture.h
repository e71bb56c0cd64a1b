#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "Db.h"
#include "support/ServiceHarness.h"

namespace svctest {

struct Account {
  std::string secret, token, player;
};

// A fresh database on the shared cluster and one server on it.
class ServiceTest : public ::testing::Test {
 protected:
  void StartService(const std::vector<std::string>& args = {}) {
    conninfo_ = PgCluster::Shared().NewDatabase();
    server_ = std::make_unique<ServerProc>(conninfo_, args);
    db_ = std::make_unique<svc::Db>(conninfo_);
  }
  int Port() const { return server_->Port(); }
  svc::Db& Sql() { return *db_; }

  static std::string Secret(int n) {
    char buf[65];
    for (int i = 0; i < 64; ++i) buf[i] = "0123456789abcdef"[(n * 7 + i * 13) % 16];
    buf[64] = 0;
    return buf;
  }
  Account SignIn(int n, const std::string& name = "") {
    nlohmann::json body = {{"secret", Secret(n)}};
    if (!name.empty()) body["name"] = name;
    HttpReply r = Http(Port(), "POST", "/v1/session", body.dump());
    EXPECT_EQ(r.status, 200) << r.body;
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.contains("token")) return {};
    return {Secret(n), j["token"], j["player"]};
  }
  static std::map<std::string, std::string> Auth(const Account& a) { return {{"Authorization", "Bearer " + a.token}}; }
  static nlohmann::json Body(const HttpReply& r) {
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_discarded() ? nlohmann::json() : j;
  }

  std::string conninfo_;
  std::unique_ptr<ServerProc> server_;
  std::unique_ptr<svc::Db> db_;
};

}  // namespace svctest
