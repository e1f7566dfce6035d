// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/cli_run.h"

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/build_settings.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/arguments.h"
#include "chipbench/cli/chip_names.h"
#include "chipbench/cli/command_help.h"
#include "chipbench/cli/console_port.h"
#include "chipbench/cli/doctor.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/image_file.h"
#include "chipbench/cli/json_object.h"
#include "chipbench/cli/kept_read.h"
#include "chipbench/cli/output_file.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/detect.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"

namespace chipbench::cli {

namespace {

// What the JSON result says besides the command: fields after the common ones are JSON text.
struct Outcome {
  ExitCode code = ExitCode::Success;
  std::string message;
  std::string chip;
  std::vector<std::pair<std::string, std::string>> fields;
};

Outcome Failure(ExitCode code, std::string message) {
  return {code, std::move(message), {}, {}};
}

// "1.41"; bytes that are not printable ASCII read as '?', as in the shell's messages.
std::string FirmwareText(const IdentityReply& reply) {
  std::string text{reply[13], '.', reply[14], reply[15]};
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  }
  return text;
}

std::string ListJson(const std::vector<ChipLocation>& chips) {
  std::string list = "[";
  for (const ChipLocation& at : chips) {
    const ChipRecord& r = chipAt(at);
    if (list.size() > 1) list += ',';
    list += JsonObject()
                .add("family", familyLabel(at.family))
                .add("name", ChipName(r))
                .add("size", std::int64_t{r.size})
                .add("jedec", r.jedecId == 0 ? "" : HexText(r.jedecId, 6))
                .add("short_id", r.shortId == 0 ? "" : HexText(r.shortId, 4))
                .add("type", std::int64_t{r.chipType})
                .text();
  }
  return list + "]";
}

Outcome List(const Arguments& arguments, const Console& console) {
  const auto chips = ChipsContaining(arguments.chip);
  Outcome outcome;
  outcome.fields.emplace_back("chips", ListJson(chips));
  if (chips.empty()) {
    // A script that filters must not take an empty list for an answer.
    outcome.code = ExitCode::Usage;
    outcome.message = "no chip matches \"" + arguments.chip + "\"; 'chipbench-cli list' shows all";
    console.err << outcome.message << '\n';
    return outcome;
  }
  if (arguments.json) return outcome;
  constexpr const char* kColumns = "%-15s %-22s %-7s %-6s %-4s %2s\n";
  char line[160];
  // Read by people on a terminal; a pipe gets the rows alone, as scripts cut them.
  if (console.outIsTerminal) {
    std::snprintf(line, sizeof line, kColumns, "FAMILY", "NAME", "SIZE", "JEDEC", "ID", "TYPE");
    console.out << line;
  }
  for (const ChipLocation& at : chips) {
    const ChipRecord& r = chipAt(at);
    const std::string family(familyLabel(at.family));
    std::snprintf(line, sizeof line, kColumns, family.c_str(), ChipName(r).c_str(),
                  std::string(r.sizeLabel.view()).c_str(),
                  r.jedecId == 0 ? "-" : HexText(r.jedecId, 6).c_str(),
                  r.shortId == 0 ? "-" : HexText(r.shortId, 4).c_str(),
                  std::to_string(r.chipType).c_str());
    console.out << line;
  }
  return outcome;
}

// The one chip a name stands for; otherwise the candidates are told: the chips an ambiguous
// name stands for, or those an unknown name may have meant.
std::optional<ChipLocation> ResolveChip(const std::string& name, Outcome& failure,
                                        std::ostream& err) {
  const auto found = MatchChipName(name);
  if (found.size() == 1) return found[0];
  const auto candidates = found.empty() ? SuggestChips(name) : found;
  if (!found.empty()) {
    failure = Failure(ExitCode::Usage, "ambiguous chip name " + name);
    err << failure.message << "; candidates:\n";
    for (const ChipLocation& at : candidates) err << "  " << ChipName(chipAt(at)) << '\n';
  } else if (candidates.empty()) {
    failure = Failure(ExitCode::Usage, "No chip " + name);
    err << failure.message << "; 'chipbench-cli list' shows the names\n";
  } else if (candidates.size() == 1) {
    failure = Failure(ExitCode::Usage, "No chip " + name + "; did you mean " +
                                           ChipName(chipAt(candidates[0])) + "?");
    err << failure.message << '\n';
  } else {
    failure = Failure(ExitCode::Usage, "No chip " + name + "; did you mean one of these?");
    err << failure.message << '\n';
    for (const ChipLocation& at : candidates) err << "  " << ChipName(chipAt(at)) << '\n';
  }
  std::string names = "[";
  for (const ChipLocation& at : candidates) {
    if (names.size() > 1) names += ',';
    names += JsonString(ChipName(chipAt(at)));
  }
  failure.fields.emplace_back("candidates", names + "]");
  return std::nullopt;
}

// The window command of read, write, verify, blank or erase.
CommandId CommandFor(Command command) {
  switch (command) {
    case Command::Read:
      return CommandId::Read;
    case Command::Write:
      return CommandId::Program;
    case Command::Verify:
      return CommandId::Verify;
    case Command::Blank:
      return CommandId::Blank;
    case Command::Erase:
    default:
      return CommandId::Erase;
  }
}

std::string Difference(const AppState& state, Command command) {
  const Comparison& c = state.comparison;
  JsonObject difference;
  difference.add("address", std::int64_t{c.firstAddress});
  if (command != Command::Blank) {
    difference.add("file_byte", std::int64_t{state.buffers.buffer[c.firstAddress]});
  }
  difference.add("chip_byte", std::int64_t{state.buffers.verifyBuffer[c.firstAddress]});
  difference.add("count", std::int64_t{c.differing});
  return difference.text();
}

// The outcome the shell's last message stands for.
Outcome FromShell(const ConsolePort& port) {
  Outcome outcome;
  if (const auto& last = port.lastMessage()) {
    outcome.message = last->text;
    if (last->key) outcome.code = ExitCodeFor(*last->key);
  }
  if (port.refused()) outcome.code = ExitCode::Refused;
  return outcome;
}

class DeviceRun {
 public:
  DeviceRun(const Arguments& arguments, const Console& console, std::uint16_t language,
            const std::function<const char*(const char*)>& environment)
      : arguments_(arguments),
        console_(console),
        language_(language),
        environment_(environment),
        port_(console.out, console.err, console.in,
              {arguments.yes, console.inIsTerminal && console.errIsTerminal, console.errIsTerminal,
               arguments.json}) {}
  DeviceRun(const DeviceRun&) = delete;
  DeviceRun& operator=(const DeviceRun&) = delete;
  ~DeviceRun() { ShutDown(state_, port_); }

  Outcome run();

 private:
  std::optional<Outcome> connect();
  std::optional<Outcome> detect();
  std::optional<Outcome> loadInto(const LoadedImage& image);
  Outcome finish(Outcome outcome);

  const Arguments& arguments_;
  const Console& console_;
  std::uint16_t language_;
  const std::function<const char*(const char*)>& environment_;
  ConsolePort port_;
  AppState state_;
};

std::optional<Outcome> DeviceRun::connect() {
  if (!StartUp(state_, port_, language_)) return FromShell(port_);
  // This program keeps its own copy of a read, with its words on stderr.
  state_.edit.keepReads = false;
  if (arguments_.socket == 'B') OnSocketPosition(state_, ControlId::SocketB);
  ConnectProgrammer(state_, port_);  // scripts and production runs never check for updates
  if (!state_.programmer.offline) return std::nullopt;
  Outcome outcome = FromShell(port_);
  // A malformed device setting is the user's to mend; anything else found no programmer.
  if (outcome.code != ExitCode::Usage) outcome.code = ExitCode::NoProgrammer;
  return outcome;
}

std::optional<Outcome> DeviceRun::detect() {
  DetectCommand(state_, port_);
  port_.pumpUntil([this] { return !state_.detecting; });
  if (state_.chip.family != 0) return std::nullopt;
  Outcome outcome = FromShell(port_);
  const auto& jedec = state_.detectedJedec;
  if (outcome.code == ExitCode::CheckFailed) {
    outcome.fields.emplace_back(
        "jedec", JsonString(HexText(
                     static_cast<std::uint32_t>(jedec[0] << 16 | jedec[1] << 8 | jedec[2]), 6)));
    outcome.fields.emplace_back("short_id", JsonString(HexText(state_.detectedId, 4)));
  }
  return outcome;
}

std::optional<Outcome> DeviceRun::loadInto(const LoadedImage& image) {
  const std::uint32_t size = state_.chip.chipSize;
  if (image.data.size() > size) {
    Outcome outcome =
        Failure(ExitCode::Usage, arguments_.file + ": " + std::to_string(image.data.size()) +
                                     " bytes, more than the chip's " + std::to_string(size));
    console_.err << outcome.message << '\n';
    return outcome;
  }
  if (image.data.size() < size) {
    console_.err << arguments_.file << ": " << image.data.size() << " of " << size
                 << " bytes; the rest is taken as 0xFF\n";
  }
  ResetBuffer(state_.buffers);
  if (!image.data.empty())
    std::memcpy(state_.buffers.buffer.get(), image.data.data(), image.data.size());
  return std::nullopt;
}

Outcome DeviceRun::finish(Outcome outcome) {
  if (state_.chip.family != 0) {
    outcome.chip = ChipName(chipAt({state_.chip.family, state_.chip.position}));
  }
  return outcome;
}

Outcome DeviceRun::run() {
  const Command command = arguments_.command;
  const bool detecting = command == Command::Detect || IsAutomatic(arguments_.chip);
  Outcome failure;
  std::optional<ChipLocation> chip;
  if (!detecting && command != Command::Version) {
    chip = ResolveChip(arguments_.chip, failure, console_.err);
    if (!chip) return failure;
  }
  const ImageFormat format = arguments_.format.value_or(FormatForPath(arguments_.file));
  if (command == Command::Read) {
    // Before the programmer is touched: a whole chip is never read into a file that cannot be
    // saved.
    if (const auto why = WhyNotWritable(arguments_.file)) {
      Outcome outcome =
          Failure(ExitCode::Usage, "cannot write \"" + arguments_.file + "\": " + *why +
                                       "; the chip was not read. Name a file in a folder you "
                                       "can write to.");
      console_.err << outcome.message << '\n';
      return outcome;
    }
  }
  LoadedImage image;
  if (command == Command::Write || command == Command::Verify) {
    // Before the programmer is touched: nothing starts on a file that cannot be read whole.
    image = LoadImageFile(arguments_.file, format, maxChipSize());
    if (!image.ok) {
      console_.err << image.error << '\n';
      return Failure(ExitCode::Usage, image.error);
    }
  }

  if (auto offline = connect()) return *offline;
  if (command == Command::Version) {
    OnCommand(state_, port_, CommandId::ProgrammerVersion);
    Outcome outcome = FromShell(port_);
    const IdentityReply& reply = state_.programmer.identReply;
    if (outcome.code == ExitCode::Success) {
      outcome.fields.emplace_back("firmware", JsonString(FirmwareText(reply)));
    }
    return outcome;
  }
  if (detecting) {
    if (auto notFound = detect()) return finish(*notFound);
    const std::string name = ChipName(chipAt({state_.chip.family, state_.chip.position}));
    if (command == Command::Detect) {
      const ChipRecord& r = chipAt({state_.chip.family, state_.chip.position});
      if (!arguments_.json) {
        console_.out << name << " (" << familyLabel(state_.chip.family) << ", "
                     << r.sizeLabel.view() << ")\n";
      }
      return finish({});
    }
    console_.err << "chip: " << name << '\n';
  } else {
    SelectChip(state_, port_, chip->family, chip->position);
  }
  port_.setProgressBytes(state_.chip.chipSize);
  if (command == Command::Write || command == Command::Verify) {
    if (auto refused = loadInto(image)) return finish(*refused);
  }

  OnCommand(state_, port_, CommandFor(command));
  Outcome outcome = FromShell(port_);
  if (outcome.code == ExitCode::CheckFailed) {
    outcome.fields.emplace_back("difference", Difference(state_, command));
  }
  if (command == Command::Read && outcome.code == ExitCode::Success) {
    // Kept before the user's file is written: when that fails, the copy is what is left.
    KeepReadCopy(ChipName(chipAt({state_.chip.family, state_.chip.position})),
                 {state_.buffers.buffer.get(), state_.chip.chipSize}, console_.err, environment_);
  }
  if (command == Command::Read && outcome.code == ExitCode::Success) {
    if (const auto why = SaveImageFile(arguments_.file, format,
                                       {state_.buffers.buffer.get(), state_.chip.chipSize})) {
      outcome =
          Failure(ExitCode::Usage, arguments_.file + ": " +
                                       std::string(CatalogText(TextKey::MSG_FILE_SAVE_FAILED)) +
                                       " (" + *why + ")");
      console_.err << outcome.message << '\n';
    }
  }
  return finish(std::move(outcome));
}

// `command` is empty when no command word was given.
void PrintJson(std::ostream& out, const std::string& command, const Outcome& outcome) {
  JsonObject result;
  if (command.empty()) {
    result.addNull("command");
  } else {
    result.add("command", command);
  }
  if (outcome.chip.empty()) {
    result.addNull("chip");
  } else {
    result.add("chip", outcome.chip);
  }
  result.add("result", ResultName(outcome.code))
      .add("exit_code", std::int64_t{static_cast<int>(outcome.code)})
      .add("message", outcome.message);
  for (const auto& [key, json] : outcome.fields) result.addRaw(key, json);
  out << result.text() << '\n' << std::flush;
}

}  // namespace

int RunCli(std::span<const std::string> words, const Console& console,
           const std::function<const char*(const char*)>& environment) {
  const std::uint16_t language =
      LanguageIdentifierFromLocale(LocaleNameFromEnvironment(environment));
  SetCurrentLanguage(LanguageFromIdentifier(language));

  const ParsedArguments parsed = ParseArguments(words);
  if (!parsed.arguments) {
    console.err << "chipbench-cli: " << parsed.error << "\nTry 'chipbench-cli --help'.\n";
    if (parsed.json) PrintJson(console.out, parsed.command, Failure(ExitCode::Usage, parsed.error));
    return static_cast<int>(ExitCode::Usage);
  }
  const Arguments& arguments = *parsed.arguments;
  // With --json every human text goes to stderr, and the JSON object alone to stdout.
  std::ostream& text = arguments.json ? console.err : console.out;
  if (arguments.command == Command::Help) {
    text << (arguments.topic.empty() ? std::string(UsageText())
                                     : CommandHelpText(arguments.topic).value_or(""));
    if (arguments.json) PrintJson(console.out, "help", {});
    return 0;
  }
  if (arguments.command == Command::ProgramVersion) {
    text << "chipbench-cli " CHIPBENCH_RELEASE_VERSION "\n";
    Outcome outcome;
    outcome.fields.emplace_back("program", JsonString("chipbench-cli"));
    outcome.fields.emplace_back("version", JsonString(CHIPBENCH_RELEASE_VERSION));
    if (arguments.json) PrintJson(console.out, {}, outcome);
    return 0;
  }
  // Every command from here on but list uses a device: a run against the emulator says so, so
  // that its results never pass for a real chip's.
  if (console.emulated && arguments.command != Command::List) {
    console.err << CatalogText(TextKey::STATUS_EMULATED) << '\n';
  }
  Outcome outcome;
  if (arguments.command == Command::Doctor) {
    const char* emulator = environment("MORVA_EMULATOR");
    return RunDoctor(arguments.json, console.out, emulator == nullptr ? "" : emulator);
  }
  if (arguments.command == Command::List) {
    outcome = List(arguments, console);
  } else {
    DeviceRun run(arguments, console, language, environment);
    outcome = run.run();
  }
  if (arguments.json) PrintJson(console.out, arguments.name, outcome);
  return static_cast<int>(outcome.code);
}

}  // namespace chipbench::cli
