// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum file beside a kept copy: what is written for each kind of check, and what is
// read back from files written here, by sha256sum, or damaged.
#include "chipbench/buffer/kept_read_checksum.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using chipbench::KeptReadChecksumText;
using chipbench::ParseKeptReadChecksum;
using chipbench::ReadCheck;

const std::string kName = "20261215-090502_W25Q64_31C3.bin";
const std::string kDigest = "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225";

TEST(KeptReadChecksum, SaysHowTheReadWasChecked) {
  const struct {
    ReadCheck check;
    const char* comment;
    bool confirmed;
  } cases[] = {
      {{1, 0}, "# chipbench: 1 read pass\n", false},
      {{2, 0}, "# chipbench: 2 read passes, identical\n", true},
      {{3, 0}, "# chipbench: 3 read passes, identical\n", true},
      {{2, 41}, "# chipbench: 2 read passes, 41 bytes unstable\n", false},
      {{2, 1}, "# chipbench: 2 read passes, 1 byte unstable\n", false},
      {{2, 16777216}, "# chipbench: 2 read passes, 16777216 bytes unstable\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const std::string text = KeptReadChecksumText(kDigest, kName, c.check);
    EXPECT_EQ(text, kDigest + "  " + kName + "\n" + c.comment);
    EXPECT_EQ(c.check.confirmed(), c.confirmed);
    const auto said = ParseKeptReadChecksum(text, kName);
    EXPECT_EQ(said.sha256, kDigest);
    EXPECT_EQ(said.check, c.check);
  }
}

TEST(KeptReadChecksum, ReadsOnlyWhatItCanTrust) {
  const std::string line = kDigest + "  " + kName + "\n";
  const struct {
    const char* name;
    std::string text;
    std::string sha256;
    std::optional<ReadCheck> check;
  } cases[] = {
      {"no comment: kept before checks were noted", line, kDigest, std::nullopt},
      {"the comment first, CRLF lines",
       "# chipbench: 2 read passes, identical\r\n" + kDigest + "  " + kName + "\r\n", kDigest,
       ReadCheck{2, 0}},
      {"upper-case digits, binary mark",
       "15E2B0D3C33891EBB0F1EF609EC419420C20E320CE94C65FBC8C3312448EB225 *" + kName, kDigest,
       std::nullopt},
      {"another file's digest", kDigest + "  other.bin\n", "", std::nullopt},
      {"a digest one digit short", kDigest.substr(1) + "  " + kName + "\n", "", std::nullopt},
      {"a digest that is no hex", std::string(64, 'g') + "  " + kName + "\n", "", std::nullopt},
      {"one blank", kDigest + " " + kName + "\n", "", std::nullopt},
      {"identical after one pass", line + "# chipbench: 1 read pass, identical\n", kDigest,
       std::nullopt},
      {"passes without a word on them", line + "# chipbench: 2 read passes\n", kDigest,
       std::nullopt},
      {"no passes", line + "# chipbench: 0 read passes, identical\n", kDigest, std::nullopt},
      {"none unstable", line + "# chipbench: 2 read passes, 0 bytes unstable\n", kDigest,
       std::nullopt},
      {"a word too many", line + "# chipbench: 2 read passes, identical!\n", kDigest, std::nullopt},
      {"a number too large", line + "# chipbench: 99999999999 read passes, identical\n", kDigest,
       std::nullopt},
      {"someone else's comment", line + "# made by hand\n", kDigest, std::nullopt},
      {"empty", "", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto said = ParseKeptReadChecksum(c.text, kName);
    EXPECT_EQ(said.sha256, c.sha256) << c.name;
    EXPECT_EQ(said.check, c.check) << c.name;
  }
}

}  // namespace
