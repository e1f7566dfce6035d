// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of chipbench-cli.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chipbench/buffer/image_formats.h"

namespace chipbench::cli {

enum class Command : std::uint8_t {
  Help,
  List,
  Detect,
  Read,
  Write,
  Verify,
  Blank,
  Erase,
  Checksum,
  Layout,
  Chips,
  Version,
  Doctor,
  Produce,
  ProgramVersion  // --version: this program's own
};

struct Arguments {
  Command command = Command::Help;
  std::string name;    // the command word as given
  std::string chip;    // CHIP, the TEXT of list, or the NAME of chips add
  std::string file;    // of read, write, verify, produce, checksum, layout and chips check
  std::string action;  // of chips: add or check
  std::string topic;   // the command whose help is asked for; empty for the whole program's
  char socket = 'A';
  bool yes = false;
  bool json = false;
  bool anyChip = false;               // go on when another chip than the one chosen answers
  bool adapter1v8 = false;            // go on with a chip of a 1.8 V series: an adapter is fitted
  int passes = 1;                     // read: how many times the chip is read and compared
  std::string keep;                   // write: what to keep of the chip, as --keep gave it
  bool keepRest = false;              // write: keep what lies past the file's end
  std::optional<ImageFormat> format;  // --format; else by the file's extension
  int count = 0;                      // produce: chips to pass; 0: until the user stops
  bool manual = false;                // produce: ask for each chip instead of polling its ID
  std::string serial;                 // produce: ADDRESS:FORMAT:START[:STEP] as given
  std::string log;                    // produce: the log file
  std::string programmers;            // produce: all, or serial strings separated by commas
  // chips add: --like, --jedec, --short-id, --size, --voltage and --family as given, each as
  // its setting in a chips file ("short-id", "8M").
  std::vector<std::pair<std::string, std::string>> chipSettings;
};

struct ParsedArguments {
  std::optional<Arguments> arguments;
  std::string error;  // when there are none
  // Known even when the words are refused, for the JSON result: whether --json stands before
  // "--", and the first operand when it is a command word (else empty).
  bool json = false;
  std::string command;
};

// Options go anywhere before "--". One that takes no value refuses "=VALUE"; one that takes a
// value takes "=VALUE" or the next word, unless that word is an option itself.

[[nodiscard]] ParsedArguments ParseArguments(std::span<const std::string> words);

// The --help text, in English.
[[nodiscard]] std::string_view UsageText();

}  // namespace chipbench::cli
