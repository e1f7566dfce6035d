// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/arguments.h"

#include <array>
#include <vector>

namespace chipbench::cli {

namespace {

struct CommandShape {
  std::string_view word;
  Command command;
  std::size_t minimum;  // operands
  std::size_t maximum;
};

constexpr std::array kCommands{
    CommandShape{"help", Command::Help, 0, 1},
    CommandShape{"list", Command::List, 0, 1},
    CommandShape{"detect", Command::Detect, 0, 0},
    CommandShape{"read", Command::Read, 2, 2},
    CommandShape{"write", Command::Write, 2, 2},
    CommandShape{"verify", Command::Verify, 2, 2},
    CommandShape{"blank", Command::Blank, 1, 1},
    CommandShape{"erase", Command::Erase, 1, 1},
    CommandShape{"produce", Command::Produce, 2, 2},
    CommandShape{"version", Command::Version, 0, 0},
    CommandShape{"doctor", Command::Doctor, 0, 0},
    CommandShape{"checksum", Command::Checksum, 1, 1},
    CommandShape{"layout", Command::Layout, 1, 1},
    CommandShape{"chips", Command::Chips, 1, 2},
};

// The options of chips add, each the setting of a chips file it gives.
constexpr std::array kChipSettingOptions{
    std::pair<std::string_view, std::string_view>{"--like", "like"},
    std::pair<std::string_view, std::string_view>{"--jedec", "jedec"},
    std::pair<std::string_view, std::string_view>{"--short-id", "short-id"},
    std::pair<std::string_view, std::string_view>{"--size", "size"},
    std::pair<std::string_view, std::string_view>{"--voltage", "voltage"},
    std::pair<std::string_view, std::string_view>{"--family", "family"},
};

std::optional<std::string_view> ChipSettingOf(std::string_view option) {
  for (const auto& [name, setting] : kChipSettingOptions) {
    if (name == option) return setting;
  }
  return std::nullopt;
}

std::optional<ImageFormat> FormatNamed(std::string_view name) {
  if (name == "bin") return ImageFormat::Binary;
  if (name == "ihex") return ImageFormat::IntelHex;
  if (name == "srec") return ImageFormat::SRecord;
  return std::nullopt;
}

bool IsOption(std::string_view word) {
  return word.size() >= 2 && word[0] == '-';
}

const CommandShape* ShapeOf(std::string_view word) {
  for (const CommandShape& shape : kCommands) {
    if (shape.word == word) return &shape;
  }
  return nullptr;
}

// "chips add NAME", "chips check" and "chips check FILE".
bool ChipsActionFits(const std::vector<std::string>& operands) {
  if (operands.size() < 2) return false;
  return (operands[1] == "add" && operands.size() == 3) || operands[1] == "check";
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string> words) {
  Arguments arguments;
  std::vector<std::string> operands;
  std::optional<Command> alone;  // --help or --version: no command runs
  // The first fault; the words are read on, so that --json and the command are still known.
  std::string error;
  const auto fail = [&](std::string why) {
    if (error.empty()) error = std::move(why);
  };
  bool optionsEnd = false;
  bool passesGiven = false;
  bool keepGiven = false;
  bool produceGiven = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (optionsEnd || !IsOption(word)) {
      operands.push_back(word);
      continue;
    }
    // --name=value and --name value.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) value = word.substr(equals + 1);
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (at + 1 < words.size() && !IsOption(words[at + 1])) return words[++at];
      return std::nullopt;
    };
    // An option without a value: "--yes=no" must never pass for "--yes".
    const auto plain = [&] {
      if (value) fail(name + " takes no value");
      return !value;
    };
    if (name == "--") {
      optionsEnd = plain();
    } else if (name == "--help" || name == "-h") {
      if (plain()) alone = Command::Help;
    } else if (name == "--version") {
      if (plain()) alone = Command::ProgramVersion;
    } else if (name == "--yes" || name == "-y") {
      arguments.yes = plain();
    } else if (name == "--any-chip") {
      arguments.anyChip = plain();
    } else if (name == "--adapter-1v8") {
      arguments.adapter1v8 = plain();
    } else if (name == "--passes") {
      const auto passes = takeValue();
      if (!passes || passes->size() != 1 || (*passes)[0] < '1' || (*passes)[0] > '5') {
        fail("--passes takes a number from 1 to 5");
      } else {
        arguments.passes = (*passes)[0] - '0';
        passesGiven = true;
      }
    } else if (name == "--keep") {
      const auto keep = takeValue();
      if (!keep || keep->empty()) {
        fail("--keep takes ranges or region names, such as 0x7F0000-0x7FFFFF,gbe");
      } else {
        arguments.keep = arguments.keep.empty() ? *keep : arguments.keep + "," + *keep;
        keepGiven = true;
      }
    } else if (name == "--keep-rest") {
      arguments.keepRest = plain();
      keepGiven = true;
    } else if (name == "--count") {
      const auto count = takeValue();
      int number = 0;
      const bool digits = count && !count->empty() && count->size() <= 6 &&
                          count->find_first_not_of("0123456789") == std::string::npos;
      if (digits) number = std::stoi(*count);
      if (number < 1) {
        fail("--count takes a number of chips from 1 to 999999");
      } else {
        arguments.count = number;
        produceGiven = true;
      }
    } else if (name == "--manual") {
      arguments.manual = plain();
      produceGiven = true;
    } else if (name == "--serial" || name == "--log" || name == "--programmers") {
      const auto given = takeValue();
      if (!given || given->empty()) {
        fail(name + (name == "--serial" ? " takes ADDRESS:FORMAT:START[:STEP]"
                     : name == "--log"  ? " takes a file"
                                        : " takes all or serial strings"));
      } else {
        (name == "--serial" ? arguments.serial
         : name == "--log"  ? arguments.log
                            : arguments.programmers) = *given;
        produceGiven = true;
      }
    } else if (name == "--json") {
      // Asked for even when refused, so that the refusal comes as JSON too.
      arguments.json = true;
      plain();
    } else if (name == "--socket") {
      const auto socket = takeValue();
      if (!socket || (*socket != "A" && *socket != "B" && *socket != "a" && *socket != "b")) {
        fail("--socket takes A or B");
      } else {
        arguments.socket = static_cast<char>((*socket)[0] & ~0x20);
      }
    } else if (const auto setting = ChipSettingOf(name)) {
      const auto given = takeValue();
      if (!given) {
        fail(name + " takes a value");
      } else {
        arguments.chipSettings.emplace_back(*setting, *given);
      }
    } else if (name == "--format") {
      const auto format = takeValue();
      arguments.format = format ? FormatNamed(*format) : std::nullopt;
      if (!arguments.format) fail("--format takes bin, ihex or srec");
    } else {
      fail("unknown option " + word);
    }
  }

  ParsedArguments parsed;
  parsed.json = arguments.json;
  const CommandShape* shape = operands.empty() ? nullptr : ShapeOf(operands[0]);
  if (shape != nullptr) parsed.command = operands[0];
  // "help read", "read --help" and "--help read" all ask for read's help.
  const bool helpWord = shape != nullptr && shape->command == Command::Help;
  const std::size_t topicAt = helpWord ? 1 : 0;
  const bool topicGiven = (alone == Command::Help || helpWord) && operands.size() > topicAt;
  if (topicGiven && ShapeOf(operands[topicAt]) != nullptr) {
    arguments.topic = operands[topicAt];
  } else if (topicGiven && helpWord) {
    fail("unknown command " + operands[topicAt]);
  }
  if (error.empty() && !alone) {
    if (operands.empty()) {
      error = "no command given";
    } else if (shape == nullptr) {
      error = "unknown command " + operands[0];
    } else if (operands.size() - 1 < shape->minimum || operands.size() - 1 > shape->maximum) {
      error = "wrong number of arguments for " + operands[0];
    } else if (passesGiven && shape->command != Command::Read) {
      error = "--passes is for read";
    } else if (keepGiven && shape->command != Command::Write) {
      error = "--keep and --keep-rest are for write";
    } else if (produceGiven && shape->command != Command::Produce) {
      error = "--count, --manual, --serial, --log and --programmers are for produce";
    } else if (shape->command == Command::Chips && !ChipsActionFits(operands)) {
      error = "chips takes add NAME or check [FILE]";
    } else if (!arguments.chipSettings.empty() &&
               (shape->command != Command::Chips || operands[1] != "add")) {
      error = "--like, --jedec, --short-id, --size, --voltage and --family are for chips add";
    }
  }
  if (!error.empty()) {
    parsed.error = std::move(error);
    return parsed;
  }
  if (alone) {
    arguments.command = *alone;
  } else {
    arguments.command = shape->command;
    arguments.name = operands[0];
    if (shape->command == Command::Checksum || shape->command == Command::Layout) {
      arguments.file = operands[1];
    } else if (shape->command == Command::Chips) {
      arguments.action = operands[1];
      if (operands.size() >= 3)
        (arguments.action == "add" ? arguments.chip : arguments.file) = operands[2];
    } else {
      if (operands.size() >= 2 && !helpWord) arguments.chip = operands[1];
      if (operands.size() >= 3) arguments.file = operands[2];
    }
  }
  parsed.arguments = std::move(arguments);
  return parsed;
}

std::string_view UsageText() {
  return R"(Usage: chipbench-cli [OPTIONS] COMMAND [ARGUMENTS]

Commands:
  list [TEXT]          the chip catalogue; TEXT keeps the names that contain it (exit 2 when
                       none does)
  detect               identify the chip in the socket (JEDEC, then the short ID)
  read CHIP FILE       read the whole chip into FILE; a FILE that cannot be written is refused
                       before the chip is read
  write CHIP FILE      program FILE into the chip, then verify it
  verify CHIP FILE     compare the chip with FILE
  blank CHIP           check that the chip is erased
  erase CHIP           erase the chip
  produce CHIP FILE    program and verify FILE into one chip after another until --count
                       chips passed or the user stops (q and Enter, Ctrl-C); see below
  checksum FILE        CRC-16 (as the window shows it), CRC-32, MD5, SHA-1 and SHA-256 of the
                       image FILE holds; uses no programmer
  layout FILE          the Intel flash descriptor FILE holds: its regions, the flash size it
                       claims and the GbE MAC address; uses no programmer
  chips add NAME --like CHIP --size SIZE [--jedec ID] [--short-id ID] [--voltage V]
                       [--family FAMILY]
                       add a chip the catalogue does not know to your chips file, checked,
                       every other line of the file kept; uses no programmer
  chips check [FILE]   check a chips file (by default the machine's and yours) and print
                       every problem (exit 2 when there is one); uses no programmer
  version              the programmer's firmware version
  doctor               every USB device of the ID list: where it is, its driver, access, and
                       whether it answers as the programmer (exit 0 when a usable one
                       answered, 4 when none, 2 for a malformed device setting); with --json
                       one object for a bug report
  help [COMMAND]       the help of one command, with its options and an example; also
                       'chipbench-cli COMMAND --help'

CHIP is a catalogue name or its first word, in any case (W25Q64, 24c02), or auto to detect
the chip first; for a name that matches none the nearest names are suggested. The catalogue
holds the chips of /etc/chipbench/chips.conf and $XDG_CONFIG_HOME/chipbench/chips.conf too
(yours wins by name), one section a chip; an entry that is refused is said on stderr. A FILE shorter
than the chip is padded with 0xFF (unless --keep-rest keeps the chip's own bytes there); a
longer one is refused.

Options:
  --socket A|B         the socket position (default A)
  --yes, -y            answer the voltage and erase questions with yes; without it they are
                       asked when stdin and stderr are terminals, and refused otherwise
  --any-chip           go on when the chip in the socket answers another JEDEC ID than the
                       chip named (refused otherwise, exit 5)
  --adapter-1v8        go on with a chip of a 1.8 V series: a 1.8 V adapter is fitted
                       (refused otherwise, exit 5)
  --passes N           read: read the chip N times (1 to 5, default 1) and compare the passes;
                       the image kept is each byte's majority (exit 6 when they differ)
  --keep RANGES        write: keep these parts of the chip: 0x7F0000-0x7FFFFF, 0x7F0000+64K
                       or descriptor region names (gbe, me, pdr, ...), separated by commas;
                       the chip is read twice first, every change is listed and asked about,
                       and nothing is written when the chip already holds the image
  --keep-rest          write: keep what lies past the end of a shorter FILE
  --format bin|ihex|srec
                       the file format (default: by extension: .hex/.ihex Intel HEX,
                       .srec/.s19 S-records, anything else binary)
  --count N            produce: stop when N chips passed (default: when the user stops)
  --manual             produce: ask "Insert chip N and press Enter" for each chip instead of
                       waiting for its JEDEC ID (always so for chips without one)
  --serial ADDRESS:FORMAT:START[:STEP]
                       produce: merge a serial number into each chip's image at ADDRESS;
                       FORMAT dec8, hex8, le32, be32 or mac; the next number is kept in
                       $XDG_STATE_HOME/chipbench/serials/ and never given twice
  --log FILE           produce: append one JSON line per chip to FILE
  --programmers all|SERIAL,SERIAL...
                       produce: every programmer found, or those with these serial strings,
                       each on its own (default: the one the other commands use)
  --like CHIP          chips add: the catalogue chip whose type code, commands and family the
                       new chip has
  --size SIZE          chips add: bytes, or with K or M (8M)
  --jedec ID           chips add: the JEDEC ID, six hex digits (EF6017), for flash
  --short-id ID        chips add: the short ID, four hex digits, for flash
  --voltage 1.8|3.3|5  chips add: the supply; a 1.8 V chip is asked about before any work
  --family FAMILY      chips add: list it under another family (Flash W25...)
  --json               print one JSON object with the result on stdout; messages go to stderr
  --help, -h           this text; after a command, that command's help
  --version            the name and version of chipbench-cli

Exit codes:
  0  success
  1  the check failed: data different, chip not blank, verify after write failed, no chip
     detected or no chip answers in the socket
  2  usage or file error, unknown or ambiguous chip name, a chip whose chips file entry is
     refused, a chips file with problems
  3  communication error (the E-code is printed)
  4  no programmer, or programmer firmware that cannot be used
  5  a question was refused (answered no, or not asked without a terminal), another chip or a
     1.8 V chip answers without --any-chip or --adapter-1v8, or Detect with the programmer set
     to 5 V
  6  the read passes differ: the chip read differently each time (see --passes); a write
     with --keep then writes nothing

MORVA_EMULATOR selects the emulated programmer, as for chipbench (empty counts as unset);
every command that uses a device then says so on stderr.
)";
}

}  // namespace chipbench::cli
