// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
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
      {{"--version"}, Command::ProgramVersion, "", "", 'A', false, false, std::nullopt},
      {{"list", "--json", "--version"},
       Command::ProgramVersion,
       "",
       "",
       'A',
       false,
       true,
       std::nullopt},
      {{"checksum", "--format", "srec", "dump.s19", "--json"},
       Command::Checksum,
       "",
       "dump.s19",
       'A',
       false,
       true,
       ImageFormat::SRecord},
      {{"blank", "--", "--yes=no"},
       Command::Blank,
       "--yes=no",
       "",
       'A',
       false,
       false,
       std::nullopt},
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
      {{"checksum"}, "wrong number of arguments for checksum"},
      {{"checksum", "W25Q64", "a.bin"}, "wrong number of arguments for checksum"},
      {{"blank", "W25Q64", "--socket"}, "--socket takes A or B"},
      {{"blank", "W25Q64", "--socket=C"}, "--socket takes A or B"},
      {{"read", "W25Q64", "a", "--format", "hex"}, "--format takes bin, ihex or srec"},
      {{"read", "W25Q64", "a", "--force"}, "unknown option --force"},
      {{"blank", "W25Q64", "--socket", "--yes"}, "--socket takes A or B"},
      {{"read", "W25Q64", "a", "--format", "--json"}, "--format takes bin, ihex or srec"},
      {{"produce", "W25Q64", "a", "--count", "0"},
       "--count takes a number of chips from 1 to 999999"},
      {{"produce", "W25Q64", "a", "--count=-3"},
       "--count takes a number of chips from 1 to 999999"},
      {{"produce", "W25Q64", "a", "--serial", "--yes"},
       "--serial takes ADDRESS:FORMAT:START[:STEP]"},
      {{"produce", "W25Q64", "a", "--manual=1"}, "--manual takes no value"},
      {{"write", "W25Q64", "a", "--count", "5"},
       "--count, --manual, --serial, --log and --programmers are for produce"},
      {{"read", "W25Q64", "a", "--log", "l"},
       "--count, --manual, --serial, --log and --programmers are for produce"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseArguments(c.words);
    EXPECT_FALSE(parsed.arguments);
    EXPECT_EQ(parsed.error, c.error);
  }
}

TEST(ParseArguments, ProduceTakesItsOptions) {
  const std::vector<std::string> words = {"produce",
                                          "W25Q64",
                                          "image.bin",
                                          "--count",
                                          "20",
                                          "--serial=0x1000:dec8:1",
                                          "--log",
                                          "run.log",
                                          "--programmers",
                                          "EMU10001,EMU10002",
                                          "--manual"};
  const auto parsed = ParseArguments(words);
  ASSERT_TRUE(parsed.arguments) << parsed.error;
  EXPECT_EQ(parsed.arguments->command, Command::Produce);
  EXPECT_EQ(parsed.arguments->chip, "W25Q64");
  EXPECT_EQ(parsed.arguments->file, "image.bin");
  EXPECT_EQ(parsed.arguments->count, 20);
  EXPECT_EQ(parsed.arguments->serial, "0x1000:dec8:1");
  EXPECT_EQ(parsed.arguments->log, "run.log");
  EXPECT_EQ(parsed.arguments->programmers, "EMU10001,EMU10002");
  EXPECT_TRUE(parsed.arguments->manual);
}

// "--yes=no" taken as "--yes" erased a chip: an option without a value refuses one, whatever
// the value and wherever the option stands before "--".
TEST(ParseArguments, OptionsWithoutAValueRefuseOne) {
  const std::vector<std::string> options = {"--yes", "-y",        "--json", "--help",
                                            "-h",    "--version", "--"};
  for (const std::string& option : options) {
    for (const std::string value : {"", "no", "0", "1", "yes", "="}) {
      const std::string word = option + "=" + value;
      for (const auto& words : {std::vector<std::string>{"erase", "W25Q64", word},
                                std::vector<std::string>{word, "erase", "W25Q64"}}) {
        const auto parsed = ParseArguments(words);
        EXPECT_FALSE(parsed.arguments) << word;
        EXPECT_EQ(parsed.error, option + " takes no value");
      }
    }
  }
}

// What a refusal's JSON result needs: whether --json came before "--", and the command word.
TEST(ParseArguments, TellsJsonAndTheCommandOfARefusal) {
  const struct {
    std::vector<std::string> words;
    bool json;
    std::string command;
  } cases[] = {
      {{"--json", "frob"}, true, ""},
      {{"--json=1", "list"}, true, "list"},
      {{"frob", "--", "--json"}, false, ""},
      {{"blank", "--json"}, true, "blank"},
      {{"--socket", "--json", "blank", "W25Q64"}, true, "blank"},
      {{"--bogus", "read", "W25Q64", "x", "--json"}, true, "read"},
      {{"--yes=no", "erase", "W25Q64"}, false, "erase"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseArguments(c.words);
    EXPECT_FALSE(parsed.arguments) << c.words.front();
    EXPECT_EQ(parsed.json, c.json) << c.words.front();
    EXPECT_EQ(parsed.command, c.command) << c.words.front();
  }
}

// Both ways of asking for one command's help, wherever --help stands; help of a word that is no
// command is refused, as the command would be.
TEST(ParseArguments, HelpOfOneCommand) {
  const struct {
    std::vector<std::string> words;
    std::string topic;  // "" for the whole program's help
    std::string error;  // "" when the words are taken
  } cases[] = {
      {{"--help"}, "", ""},
      {{"help"}, "", ""},
      {{"read", "--help"}, "read", ""},
      {{"--help", "read"}, "read", ""},
      {{"-h", "erase", "W25Q64"}, "erase", ""},
      {{"read", "W25Q64", "x.bin", "--help"}, "read", ""},
      {{"help", "read"}, "read", ""},
      {{"help", "help"}, "help", ""},
      {{"help", "erase", "--help"}, "erase", ""},
      {{"help", "--help"}, "", ""},
      {{"frob", "--help"}, "", ""},
      {{"help", "frob"}, "", "unknown command frob"},
      {{"help", "read", "write"}, "", "wrong number of arguments for help"},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += word + ' ';
    SCOPED_TRACE(words);
    const auto parsed = ParseArguments(c.words);
    EXPECT_EQ(parsed.error, c.error);
    if (!c.error.empty()) continue;
    ASSERT_TRUE(parsed.arguments);
    EXPECT_EQ(parsed.arguments->command, Command::Help);
    EXPECT_EQ(parsed.arguments->topic, c.topic);
    EXPECT_EQ(parsed.arguments->chip, "");
  }
}

// chips add takes its settings as options, in the order given; chips check a file or none.
TEST(ParseArguments, ChipsAddAndCheck) {
  using Settings = std::vector<std::pair<std::string, std::string>>;
  const struct {
    std::vector<std::string> words;
    std::string error;  // "" when the words are taken
    std::string action, chip, file;
    Settings settings;
  } cases[] = {
      {{"chips", "add", "W25Q64JW", "--like", "W25Q64", "--jedec=EF6017", "--size", "8M",
        "--voltage", "1.8", "--short-id", "EF16", "--family", "Flash W25..."},
       "",
       "add",
       "W25Q64JW",
       "",
       {{"like", "W25Q64"},
        {"jedec", "EF6017"},
        {"size", "8M"},
        {"voltage", "1.8"},
        {"short-id", "EF16"},
        {"family", "Flash W25..."}}},
      {{"chips", "check"}, "", "check", "", "", {}},
      {{"chips", "check", "my.conf", "--json"}, "", "check", "", "my.conf", {}},
      {{"chips"}, "wrong number of arguments for chips", "", "", "", {}},
      {{"chips", "add"}, "chips takes add NAME or check [FILE]", "", "", "", {}},
      {{"chips", "remove", "X"}, "chips takes add NAME or check [FILE]", "", "", "", {}},
      {{"chips", "add", "X", "--size"}, "--size takes a value", "", "", "", {}},
      {{"chips", "check", "--like", "W25Q64"},
       "--like, --jedec, --short-id, --size, --voltage and --family are for chips add",
       "",
       "",
       "",
       {}},
      {{"read", "W25Q64", "x", "--size", "8M"},
       "--like, --jedec, --short-id, --size, --voltage and --family are for chips add",
       "",
       "",
       "",
       {}},
  };
  for (const auto& c : cases) {
    std::string words;
    for (const std::string& word : c.words) words += word + ' ';
    SCOPED_TRACE(words);
    const auto parsed = ParseArguments(c.words);
    EXPECT_EQ(parsed.error, c.error);
    if (!c.error.empty()) continue;
    ASSERT_TRUE(parsed.arguments);
    EXPECT_EQ(parsed.arguments->command, Command::Chips);
    EXPECT_EQ(parsed.arguments->action, c.action);
    EXPECT_EQ(parsed.arguments->chip, c.chip);
    EXPECT_EQ(parsed.arguments->file, c.file);
    EXPECT_EQ(parsed.arguments->chipSettings, c.settings);
  }
}

}  // namespace
