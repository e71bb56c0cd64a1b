#include <gtest/gtest.h>

#include "Crypto.h"
#include "Text.h"

namespace {

struct NameCase {
  const char* raw;
  const char* stored;  // nullptr: refused
  const char* reason;
};

TEST(ServiceText, NamesAreTrimmedAndRefusedByRule) {
  const NameCase cases[] = {
      {"  Dolly  ", "Dolly", ""},
      {"\tShaun\n", "Shaun", ""},
      {"Ewe Two", "Ewe Two", ""},
      {"123456789012345678901234", "123456789012345678901234", ""},
      {" 123456789012345678901234 ", "123456789012345678901234", ""},
      {"1234567890123456789012345", nullptr, "longer than 24"},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
       ""},  // 24 code points in 48 bytes
      {"", nullptr, "empty"},
      {"   ", nullptr, "empty"},
      {"a\x01" "b", nullptr, "control"},
      {"a\x7f", nullptr, "control"},
      {"a\xc2\x85" "b", nullptr, "control"},                // NEL inside the name, C1
      {"abc\xe2\x80\xae" "def", nullptr, "bidirectional"},  // right-to-left override
      {"abc\xe2\x81\xa6" "def", nullptr, "bidirectional"},  // left-to-right isolate
      {"abc\xe2\x80\x8f", nullptr, "bidirectional"},        // right-to-left mark
      {"\xff\xfe", nullptr, "UTF-8"},
      {"\xc0\xaf", nullptr, "UTF-8"},          // overlong '/'
      {"\xed\xa0\x80", nullptr, "UTF-8"},      // a surrogate
      {"abc\xe2\x82", nullptr, "UTF-8"},       // cut short
  };
  for (const NameCase& c : cases) {
    std::string reason;
    std::string got = svc::CleanName(c.raw, reason);
    if (c.stored) {
      EXPECT_EQ(got, c.stored) << c.raw;
      EXPECT_EQ(reason, "") << c.raw;
    } else {
      EXPECT_EQ(got, "") << c.raw;
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.raw << " -> " << reason;
    }
  }
}

TEST(ServiceText, DaysAndIsoWeeks) {
  struct {
    const char* day;
    const char* week;
  } cases[] = {{"2027-01-02", "2026-W53"}, {"2027-01-04", "2027-W01"}, {"2024-12-30", "2025-W01"},
               {"2021-01-03", "2020-W53"}, {"2020-02-29", "2020-W09"}, {"1970-01-01", "1970-W01"}};
  for (const auto& c : cases) {
    auto d = svc::ParseDay(c.day);
    ASSERT_TRUE(d) << c.day;
    EXPECT_EQ(svc::DayKey(*d), c.day);
    EXPECT_EQ(svc::WeekKey(*d), c.week) << c.day;
  }
  for (const char* bad : {"2027-02-29", "2027-13-01", "2027-1-02", "27-01-02", "2027-01-02x", "2027/01/02", ""})
    EXPECT_FALSE(svc::ParseDay(bad)) << bad;
}

TEST(ServiceText, IsoTimesRoundTripAndRefuseOtherZones) {
  auto t = svc::ParseIsoTime("2027-01-02T03:04:05Z");
  ASSERT_TRUE(t);
  EXPECT_EQ(svc::IsoTime(*t), "2027-01-02T03:04:05Z");
  EXPECT_EQ(svc::ParseIsoTime("2027-01-02T03:04:05.250+00:00"), t);
  for (const char* bad : {"2027-01-02T03:04:05", "2027-01-02T03:04:05+01:00", "2027-01-02T24:00:00Z", "yesterday"})
    EXPECT_FALSE(svc::ParseIsoTime(bad)) << bad;
}

TEST(ServiceText, HexAndBase64RefuseForeignCharacters) {
  EXPECT_EQ(svc::FromHex("00ff7A"), std::string("\x00\xff\x7a", 3));
  EXPECT_FALSE(svc::FromHex("0"));
  EXPECT_FALSE(svc::FromHex("zz"));
  EXPECT_EQ(svc::FromBase64("aGVsbG8="), "hello");
  EXPECT_EQ(svc::FromBase64("aGVsbG8"), "hello");
  EXPECT_FALSE(svc::FromBase64("aGV*bG8="));
  EXPECT_FALSE(svc::FromBase64("a"));
}

}  // namespace
