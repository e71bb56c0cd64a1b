#include "engine/services/OnlineApi.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(OnlineApi, CheckUrlTakesHttpsAnywhereAndPlainHttpOnlyOnThisMachine) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", true},
      {"http://localhost:8080/", true},
      {"http://[::1]:9000", true},
      {"https://scores.example.org", true},
      {"https://scores.example.org:8443/tufton", true},
      {"http://scores.example.org", false},  // the secret would travel in clear
      {"http://10.0.0.2:8080", false},
      {"ftp://127.0.0.1", false},
      {"127.0.0.1:8080", false},
      {"https://", false},
      {"https://host:0", false},
      {"https://host:70000", false},
      {"https://host:80a", false},
      {"https://user@host", false},
      {"https://host/a b", false},
      {"https://host/?q=1", false},
      {"https://[::1", false},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(eng::OnlineApi::CheckUrl(c.url, why), c.ok) << c.url << ": " << why;
    EXPECT_EQ(why.empty(), c.ok) << c.url;
  }
}

TEST(OnlineApi, TheDeviceSecretIsMadeOnceReadableByItsUserAloneAndAnUnreadableOneIsKept) {
  const std::string dir = (std::filesystem::temp_directory_path() / ("tufton-secret-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  const std::string path = dir + "/device.secret";
  std::string secret, why;
  EXPECT_FALSE(eng::OnlineApi::LoadSecret(path, false, secret, why));  // not made when only read
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(path, true, secret, why)) << why;
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string again;
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(path, true, again, why));
  EXPECT_EQ(again, secret);
  std::string other;
  const std::string path2 = dir + "/other.secret";
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(path2, true, other, why));
  EXPECT_NE(other, secret);

  // Loosened by hand: tightened again when read.
  chmod(path.c_str(), 0644);
  ASSERT_TRUE(eng::OnlineApi::LoadSecret(path, true, again, why));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // A damaged secret is never replaced: it may be the player's only way to their account.
  std::ofstream(path2, std::ios::trunc) << "not a secret\n";
  EXPECT_FALSE(eng::OnlineApi::LoadSecret(path2, true, other, why));
  EXPECT_NE(why.find("64 hexadecimal digits"), std::string::npos);
  EXPECT_EQ(why.find("not a secret"), std::string::npos);  // the file's text is never said
  std::ifstream in(path2);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "not a secret");
  std::filesystem::remove_all(dir);
}

TEST(OnlineApi, BoardKeysAndBase64) {
  EXPECT_EQ(eng::OnlineApi::BoardKey("tufton.leaderboard.insanity"), "insanity");
  EXPECT_EQ(eng::OnlineApi::BoardKey("daily"), "daily");
  const struct {
    const char* raw;
    const char* b64;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& c : cases) EXPECT_EQ(eng::OnlineApi::Base64(c.raw), c.b64) << c.raw;
}

}  // namespace
