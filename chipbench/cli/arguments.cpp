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
    CommandShape{"help", Command::Help, 0, 0},       CommandShape{"list", Command::List, 0, 1},
    CommandShape{"detect", Command::Detect, 0, 0},   CommandShape{"read", Command::Read, 2, 2},
    CommandShape{"write", Command::Write, 2, 2},     CommandShape{"verify", Command::Verify, 2, 2},
    CommandShape{"blank", Command::Blank, 1, 1},     CommandShape{"erase", Command::Erase, 1, 1},
    CommandShape{"version", Command::Version, 0, 0},
};

std::optional<ImageFormat> FormatNamed(std::string_view name) {
  if (name == "bin") return ImageFormat::Binary;
  if (name == "ihex") return ImageFormat::IntelHex;
  if (name == "srec") return ImageFormat::SRecord;
  return std::nullopt;
}

ParsedArguments Fail(std::string error) {
  return {std::nullopt, std::move(error)};
}

}  // namespace

ParsedArguments ParseArguments(std::span<const std::string> words) {
  Arguments arguments;
  std::vector<std::string> operands;
  bool optionsEnd = false;
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    if (optionsEnd || word.size() < 2 || word[0] != '-') {
      operands.push_back(word);
      continue;
    }
    // --name=value and --name value.
    std::string name = word;
    std::optional<std::string> value;
    if (const auto equals = word.find('='); equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
    }
    const auto takeValue = [&]() -> std::optional<std::string> {
      if (value) return value;
      if (at + 1 < words.size()) return words[++at];
      return std::nullopt;
    };
    if (name == "--") {
      optionsEnd = true;
    } else if (name == "--help" || name == "-h") {
      arguments.command = Command::Help;
      return {arguments, {}};
    } else if (name == "--yes" || name == "-y") {
      arguments.yes = true;
    } else if (name == "--json") {
      arguments.json = true;
    } else if (name == "--socket") {
      const auto socket = takeValue();
      if (!socket || (*socket != "A" && *socket != "B" && *socket != "a" && *socket != "b")) {
        return Fail("--socket takes A or B");
      }
      arguments.socket = static_cast<char>((*socket)[0] & ~0x20);
    } else if (name == "--format") {
      const auto format = takeValue();
      arguments.format = format ? FormatNamed(*format) : std::nullopt;
      if (!arguments.format) return Fail("--format takes bin, ihex or srec");
    } else {
      return Fail("unknown option " + word);
    }
  }
  if (operands.empty()) return Fail("no command given");
  arguments.name = operands[0];
  const CommandShape* shape = nullptr;
  for (const CommandShape& candidate : kCommands) {
    if (candidate.word == operands[0]) shape = &candidate;
  }
  if (shape == nullptr) return Fail("unknown command " + operands[0]);
  const std::size_t count = operands.size() - 1;
  if (count < shape->minimum || count > shape->maximum) {
    return Fail("wrong number of arguments for " + operands[0]);
  }
  arguments.command = shape->command;
  if (count >= 1) arguments.chip = operands[1];
  if (count >= 2) arguments.file = operands[2];
  return {arguments, {}};
}

std::string_view UsageText() {
  return R"(Usage: chipbench-cli [OPTIONS] COMMAND [ARGUMENTS]

Commands:
  list [TEXT]          the chip catalogue; TEXT keeps the names that contain it
  detect               identify the chip in the socket (JEDEC, then the short ID)
  read CHIP FILE       read the whole chip into FILE
  write CHIP FILE      program FILE into the chip, then verify it
  verify CHIP FILE     compare the chip with FILE
  blank CHIP           check that the chip is erased
  erase CHIP           erase the chip
  version              the programmer's firmware version

CHIP is a catalogue name or its first word, in any case (W25Q64, 24c02), or auto to detect
the chip first. A FILE shorter than the chip is padded with 0xFF; a longer one is refused.

Options:
  --socket A|B         the socket position (default A)
  --yes, -y            answer the voltage and erase questions with yes; without it they are
                       asked when stdin and stderr are terminals, and refused otherwise
  --format bin|ihex|srec
                       the file format (default: by extension: .hex/.ihex Intel HEX,
                       .srec/.s19 S-records, anything else binary)
  --json               print one JSON object with the result on stdout; messages go to stderr
  --help, -h           this text

Exit codes:
  0  success
  1  the check failed: data different, chip not blank, verify after write failed, no chip
     detected
  2  usage or file error, unknown or ambiguous chip name
  3  communication error (the E-code is printed)
  4  no programmer, or programmer firmware that cannot be used
  5  a question was refused (answered no, or not asked without a terminal), or Detect with
     the programmer set to 5 V

MORVA_EMULATOR selects the emulated programmer, as for chipbench.
)";
}

}  // namespace chipbench::cli
