#include "chipbench/cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chipbench::ImageFormat;
using chipbench::cli::Command;
using chipbench::cli::ParseArguments;

TEST(ParseArguments, AcceptsOptionsAnywhere) {
  const struct {
    std::vector<std::string> words;
    Command command;
    std::string chip;
    std::string file;
    char socket;
    bool yes;
    bool json;
    std::optional<ImageFormat> format;
  } cases[] = {
      {{"list"}, Command::List, "", "", 'A', false, false, std::nullopt},
      {{"list", "w25"}, Command::List, "w25", "", 'A', false, false, std::nullopt},
      {{"--socket", "b", "erase", "24C02", "-y"},
       Command::Erase,
       "24C02",
       "",
       'B',
       true,
       false,
       std::nullopt},
      {{"write", "--format=srec", "W25Q64", "a.bin", "--json"},
       Command::Write,
       "W25Q64",
       "a.bin",
       'A',
       false,
       true,
       ImageFormat::SRecord},
      {{"read", "auto", "--format", "ihex", "--", "-x.hex"},
       Command::Read,
       "auto",
       "-x.hex",
       'A',
       false,
       false,
       ImageFormat::IntelHex},
      {{"blank", "--help", "24C02"}, Command::Help, "", "", 'A', false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.front());
    const auto parsed = ParseArguments(c.words);
    ASSERT_TRUE(parsed.arguments) << parsed.error;
    EXPECT_EQ(parsed.arguments->command, c.command);
    EXPECT_EQ(parsed.arguments->chip, c.chip);
    EXPECT_EQ(parsed.arguments->file, c.file);
    EXPECT_EQ(parsed.arguments->socket, c.socket);
    EXPECT_EQ(parsed.arguments->yes, c.yes);
    EXPECT_EQ(parsed.arguments->json, c.json);
    EXPECT_EQ(parsed.arguments->format, c.format);
  }
}

TEST(ParseArguments, RefusesWhatItCannotUse) {
  const struct {
    std::vector<std::string> words;
    const char* error;
  } cases[] = {
      {{}, "no command given"},
      {{"--yes"}, "no command given"},
      {{"burn", "x"}, "unknown command burn"},
      {{"read", "W25Q64"}, "wrong number of arguments for read"},
      {{"detect", "W25Q64"}, "wrong number of arguments for detect"},
      {{"blank", "W25Q64", "--socket"}, "--socket takes A or B"},
      {{"blank", "W25Q64", "--socket=C"}, "--socket takes A or B"},
      {{"read", "W25Q64", "a", "--format", "hex"}, "--format takes bin, ihex or srec"},
      {{"read", "W25Q64", "a", "--force"}, "unknown option --force"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseArguments(c.words);
    EXPECT_FALSE(parsed.arguments);
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
