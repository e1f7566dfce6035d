// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/cli_run.h"

#include <cstring>
#include <ostream>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/build_settings.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/arguments.h"
#include "chipbench/cli/checksum_command.h"
#include "chipbench/cli/chip_names.h"
#include "chipbench/cli/chips_command.h"
#include "chipbench/cli/command_help.h"
#include "chipbench/cli/console_dialogue.h"
#include "chipbench/cli/doctor.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/image_file.h"
#include "chipbench/cli/json_text.h"
#include "chipbench/cli/keeping_result.h"
#include "chipbench/cli/kept_read.h"
#include "chipbench/cli/layout_command.h"
#include "chipbench/cli/output_file.h"
#include "chipbench/cli/produce_command.h"
#include "chipbench/session/checked_read.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/session/discovery_messages.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/session/keeping_write.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "common/d2xx/user_folders.h"

namespace chipbench::cli {

namespace {

// What the JSON result says besides the command: `fields` follow the common ones.
struct Outcome {
  ExitCode code = ExitCode::Success;
  std::string message;
  std::string chip;
  Json fields = Json::object();
};

Outcome Failure(ExitCode code, std::string message) {
  return {code, std::move(message), {}, Json::object()};
}

// Where a chip comes from, as the list and Detect's candidates say it.
std::string_view SourceWord(ChipLocation at) {
  return chipSource(at).origin == ChipOrigin::BuiltIn ? "built-in" : "user";
}

Json ListJson(const std::vector<ChipLocation>& chips) {
  Json list = Json::array();
  for (const ChipLocation& at : chips) {
    const ChipRecord& r = chipAt(at);
    Json chip = {{"family", familyLabel(at.family)},
                 {"name", displayName(r)},
                 {"size", std::int64_t{r.size}},
                 {"jedec", r.jedecId == 0 ? "" : HexText(r.jedecId, 6)},
                 {"short_id", r.shortId == 0 ? "" : HexText(r.shortId, 4)},
                 {"type", std::int64_t{r.chipType}},
                 {"source", SourceWord(at)}};
    if (const ChipSource source = chipSource(at); !source.file.empty()) {
      chip["file"] = source.file;
    }
    list.push_back(std::move(chip));
  }
  return list;
}

// Every chip Detect's IDs match, the one taken first.
Json CandidatesJson(const std::vector<ChipLocation>& chips) {
  Json list = Json::array();
  for (const ChipLocation& at : chips) {
    list.push_back({{"name", displayName(chipAt(at))},
                    {"family", familyLabel(at.family)},
                    {"source", SourceWord(at)}});
  }
  return list;
}

Outcome List(const Arguments& arguments, const Console& console) {
  const auto chips = ChipsContaining(arguments.chip);
  Outcome outcome;
  outcome.fields["chips"] = ListJson(chips);
  if (chips.empty()) {
    // A script that filters must not take an empty list for an answer.
    outcome.code = ExitCode::Usage;
    outcome.message = "no chip matches \"" + arguments.chip + "\"; 'chipbench-cli list' shows all";
    console.err << outcome.message << '\n';
    return outcome;
  }
  if (arguments.json) return outcome;
  constexpr const char* kColumns = "%-15s %-22s %-7s %-6s %-4s %2s  %s\n";
  char line[160];
  // Read by people on a terminal; a pipe gets the rows alone, as scripts cut them.
  if (console.outIsTerminal) {
    std::snprintf(line, sizeof line, kColumns, "FAMILY", "NAME", "SIZE", "JEDEC", "ID", "TYPE",
                  "SOURCE");
    console.out << line;
  }
  for (const ChipLocation& at : chips) {
    const ChipRecord& r = chipAt(at);
    const std::string family(familyLabel(at.family));
    std::snprintf(line, sizeof line, kColumns, family.c_str(), displayName(r).c_str(),
                  std::string(r.sizeLabel.view()).c_str(),
                  r.jedecId == 0 ? "-" : HexText(r.jedecId, 6).c_str(),
                  r.shortId == 0 ? "-" : HexText(r.shortId, 4).c_str(),
                  std::to_string(r.chipType).c_str(), std::string(SourceWord(at)).c_str());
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
    for (const ChipLocation& at : candidates) err << "  " << displayName(chipAt(at)) << '\n';
  } else if (candidates.empty()) {
    failure = Failure(ExitCode::Usage, "No chip " + name);
    err << failure.message << "; 'chipbench-cli list' shows the names\n";
  } else if (candidates.size() == 1) {
    failure = Failure(ExitCode::Usage, "No chip " + name + "; did you mean " +
                                           displayName(chipAt(candidates[0])) + "?");
    err << failure.message << '\n';
  } else {
    failure = Failure(ExitCode::Usage, "No chip " + name + "; did you mean one of these?");
    err << failure.message << '\n';
    for (const ChipLocation& at : candidates) err << "  " << displayName(chipAt(at)) << '\n';
  }
  Json names = Json::array();
  for (const ChipLocation& at : candidates) names.push_back(displayName(chipAt(at)));
  failure.fields["candidates"] = names;
  return std::nullopt;
}

// The session's operation of read, write, verify, blank or erase.
Operation OperationFor(Command command) {
  switch (command) {
    case Command::Read:
      return Operation::Read;
    case Command::Write:
      return Operation::Program;
    case Command::Verify:
      return Operation::Verify;
    case Command::Blank:
      return Operation::BlankCheck;
    case Command::Erase:
    default:
      return Operation::Erase;
  }
}

Json Difference(const Session& session, Command command) {
  const Comparison& c = session.comparison;
  Json difference;
  difference["address"] = std::int64_t{c.firstAddress};
  if (command != Command::Blank) {
    difference["file_byte"] = std::int64_t{session.buffers.buffer.at(c.firstAddress)};
  }
  difference["chip_byte"] = std::int64_t{session.buffers.verifyBuffer.at(c.firstAddress)};
  difference["count"] = std::int64_t{c.differing};
  return difference;
}

// What a Read found besides its bytes: the passes compared and what the image tells by itself.
Json ReadFindings(const Session& session, std::ostream& err, ExitCode& code) {
  const ReadReport& report = session.lastRead;
  Json fields = Json::object();
  fields["passes"] = report.passes;
  Json warnings = Json::array();
  if (const auto warning = ReadLooksWarning(session)) {
    err << *warning << '\n';
    warnings.push_back(*warning);
  }
  fields["warnings"] = warnings;
  if (report.passes < 2) return fields;
  const PassesCompared& compared = report.compared;
  fields["unstable_count"] = compared.unstableCount;
  fields["diagnosis"] = compared.identical() ? Json() : Json(ReadDiagnosisCode(compared.diagnosis));
  Json unstable = Json::array();
  for (const UnstableByte& byte : compared.listed) {
    unstable.push_back({{"address", std::int64_t{byte.address}}, {"values", byte.values}});
  }
  fields["unstable"] = unstable;
  if (!compared.identical()) {
    code = ExitCode::ReadsDiffer;
    // The first few, for a person reading the terminal; the JSON lists up to a thousand.
    constexpr std::size_t kShown = 16;
    for (std::size_t i = 0; i < compared.listed.size() && i < kShown; ++i) {
      err << "  0x" << HexText(compared.listed[i].address, 8) << ": "
          << PassValuesText(compared.listed[i].values) << '\n';
    }
    if (compared.unstableCount > kShown) {
      err << "  ... " << compared.unstableCount - kShown << " more\n";
    }
  }
  return fields;
}

class DeviceRun {
 public:
  DeviceRun(const Arguments& arguments, const Console& console,
            const std::function<const char*(const char*)>& environment)
      : arguments_(arguments),
        console_(console),
        environment_(environment),
        dialogue_(console.out, console.err, console.in,
                  {arguments.yes, arguments.anyChip, arguments.adapter1v8,
                   console.inIsTerminal && console.errIsTerminal, console.errIsTerminal,
                   arguments.json}) {}
  DeviceRun(const DeviceRun&) = delete;
  DeviceRun& operator=(const DeviceRun&) = delete;
  ~DeviceRun() {
    d2xx::Handle& handle = session_.programmer.deviceHandle;
    if (handle != d2xx::kNoHandle) std::ignore = d2xx::close(handle);
  }

  Outcome run();

 private:
  std::optional<Outcome> connect();
  std::optional<Outcome> detect();
  // A file longer than the chip is refused; a shorter one is said.
  std::optional<Outcome> fitsChip(const LoadedImage& image, bool keepingRest);
  std::optional<Outcome> imageLooksRight(const LoadedImage& image);
  void loadInto(const LoadedImage& image);
  Outcome writeKeeping(std::vector<std::uint8_t> image, KeepList keep);
  // The chips besides the one Detect took that its IDs match, one line each on stderr.
  void sayOtherMatches(const std::vector<ChipLocation>& matches) const;
  // The outcome a code stands for, with the last message told.
  Outcome told(ExitCode code) const;
  Outcome finish(Outcome outcome);

  const Arguments& arguments_;
  const Console& console_;
  const std::function<const char*(const char*)>& environment_;
  ConsoleDialogue dialogue_;
  Session session_;
};

Outcome DeviceRun::told(ExitCode code) const {
  Outcome outcome;
  outcome.code = code;
  if (const auto& last = dialogue_.lastMessage()) outcome.message = last->text;
  return outcome;
}

std::optional<Outcome> DeviceRun::connect() {
  session_.programmer.socketPosition = arguments_.socket == 'B' ? 'B' : 'A';
  // Scripts and production runs never check for updates.
  std::optional<DiscoveryMessage> said;
  discoverProgrammer(session_.programmer, [this, &said](DiscoveryMessage message,
                                                        const IdentityReply& identReply) {
    said = message;
    dialogue_.tell(DiscoveryBox(message, identReply, session_.programmer.heldBy));
  });
  if (!session_.programmer.offline) return std::nullopt;
  return told(said ? ExitCodeFor(*said) : ExitCode::NoProgrammer);
}

std::optional<Outcome> DeviceRun::detect() {
  const DetectOutcome detected = RunDetect(session_, dialogue_.hooks());
  if (detected.found) return std::nullopt;
  Outcome outcome = told(ExitCodeFor(detected));
  if (outcome.code == ExitCode::CheckFailed) {
    outcome.fields["jedec"] = HexText(session_.detectedJedecId(), 6);
    outcome.fields["short_id"] = HexText(session_.detectedId, 4);
  }
  return outcome;
}

std::optional<Outcome> DeviceRun::fitsChip(const LoadedImage& image, bool keepingRest) {
  const std::uint32_t size = session_.chip.chipSize;
  if (image.data.size() > size) {
    Outcome outcome =
        Failure(ExitCode::Usage, arguments_.file + ": " + std::to_string(image.data.size()) +
                                     " bytes, more than the chip's " + std::to_string(size));
    console_.err << outcome.message << '\n';
    return outcome;
  }
  if (image.data.size() < size) {
    console_.err << arguments_.file << ": " << image.data.size() << " of " << size
                 << (keepingRest ? " bytes; the rest is kept from the chip\n"
                                 : " bytes; the rest is taken as 0xFF\n");
  }
  return std::nullopt;
}

// An image that looks like something else than this chip's contents is a question.
std::optional<Outcome> DeviceRun::imageLooksRight(const LoadedImage& image) {
  const auto question = ImageChecksQuestion(image.data, session_.chip.chipSize);
  if (!question || dialogue_.ask(*question)) return std::nullopt;
  return told(ExitCode::Refused);
}

// The file's bytes become the buffer; its own copy goes before the chip's image is read back.
void DeviceRun::loadInto(const LoadedImage& image) {
  session_.buffers.buffer.erase(session_.chip.chipSize);
  if (!image.data.empty())
    std::memcpy(session_.buffers.buffer.data(), image.data.data(), image.data.size());
}

Outcome DeviceRun::writeKeeping(std::vector<std::uint8_t> image, KeepList keep) {
  const KeepingOutcome done =
      RunKeepingWrite(session_, {std::move(image), std::move(keep)}, dialogue_.hooks(),
                      d2xx::userFolder(d2xx::UserFolder::State, environment_));
  Outcome outcome = told(ExitCodeFor(done, !session_.comparison.same()));
  outcome.fields = KeepingFields(done);
  if (done.programmed && outcome.code == ExitCode::CheckFailed) {
    outcome.fields["difference"] = Difference(session_, Command::Write);
  }
  if (arguments_.json && done.programmed) {
    AddImageSums(outcome.fields, session_.buffers.buffer.bytes());
  }
  return outcome;
}

void DeviceRun::sayOtherMatches(const std::vector<ChipLocation>& matches) const {
  for (std::size_t i = 1; i < matches.size(); ++i) {
    console_.err << "also matches: " << displayName(chipAt(matches[i])) << " ("
                 << familyLabel(matches[i].family) << ", " << SourceWord(matches[i]) << ")\n";
  }
}

Outcome DeviceRun::finish(Outcome outcome) {
  if (session_.chip.family != 0) {
    outcome.chip = displayName(chipAt({session_.chip.family, session_.chip.position}));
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
  // Syntax only, before the programmer is touched; region names wait for the chip's read.
  std::optional<KeepList> keep;
  if (!arguments_.keep.empty() || arguments_.keepRest) {
    keep.emplace();
    if (!arguments_.keep.empty()) {
      KeepListParse parsed = ParseKeepList(arguments_.keep);
      if (!parsed.list) {
        Outcome outcome = Failure(ExitCode::Usage, "--keep: " + KeepErrorText(parsed.error, 0));
        console_.err << outcome.message << '\n';
        return outcome;
      }
      keep = std::move(parsed.list);
    }
    keep->rest = keep->rest || arguments_.keepRest;
  }
  LoadedImage image;
  if (command == Command::Write || command == Command::Verify) {
    // Before the programmer is touched: nothing starts on a file that cannot be read whole.
    image = LoadWholeImage(arguments_.file, format, maxChipSize());
    if (!image.ok) {
      console_.err << image.error << '\n';
      return Failure(ExitCode::Usage, image.error);
    }
  }

  if (auto offline = connect()) return *offline;
  if (command == Command::Version) {
    Identity identity;
    const auto error = RunIdentityQuery(session_, dialogue_.hooks(), identity);
    Outcome outcome = told(error ? ExitCode::Communication : ExitCode::Success);
    if (!error) outcome.fields["firmware"] = identity.firmwareText();
    return outcome;
  }
  if (detecting) {
    if (auto notFound = detect()) return finish(*notFound);
    const ChipRecord& r = chipAt({session_.chip.family, session_.chip.position});
    const std::string name = displayName(r);
    const std::vector<ChipLocation> matches = DetectMatches(session_);
    if (command == Command::Detect) {
      if (!arguments_.json) {
        console_.out << name << " (" << familyLabel(session_.chip.family) << ", "
                     << r.sizeLabel.view() << ")\n";
      }
      sayOtherMatches(matches);
      Outcome outcome;
      outcome.fields["candidates"] = CandidatesJson(matches);
      return finish(std::move(outcome));
    }
    console_.err << "chip: " << name << '\n';
    sayOtherMatches(matches);
  } else if (!session_.selectChip(*chip)) {
    dialogue_.tell(CatalogMessage(TextKey::MSG_NO_MEMORY));
    return told(ExitCode::Usage);
  }
  dialogue_.setProgressBytes(session_.chip.chipSize);
  if (command == Command::Write || command == Command::Verify) {
    if (auto refused = fitsChip(image, keep && keep->rest)) return finish(*refused);
    if (command == Command::Write) {
      if (auto refused = imageLooksRight(image)) return finish(*refused);
    }
    if (keep) return finish(writeKeeping(std::move(image.data), std::move(*keep)));
    loadInto(image);
  }

  session_.readPasses = arguments_.passes;
  const OperationOutcome done =
      RunChipOperation(session_, OperationFor(command), dialogue_.hooks());
  Outcome outcome = told(ExitCodeFor(done, !session_.comparison.same()));
  if (outcome.code == ExitCode::CheckFailed && !done.noChip) {
    outcome.fields["difference"] = Difference(session_, command);
  }
  const std::span<const std::uint8_t> read = session_.buffers.buffer.bytes();
  if (command == Command::Read && outcome.code == ExitCode::Success) {
    outcome.fields = ReadFindings(session_, console_.err, outcome.code);
  }
  // Passes that differ still leave the best image there is: it is kept and saved all the same.
  if (command == Command::Read &&
      (outcome.code == ExitCode::Success || outcome.code == ExitCode::ReadsDiffer)) {
    // Kept before the user's file is written: when that fails, the copy is what is left.
    KeepReadCopy(displayName(chipAt({session_.chip.family, session_.chip.position})), read,
                 CheckOfLastRead(session_), console_.err, environment_);
    if (const auto why = SaveImage(arguments_.file, format, read)) {
      outcome =
          Failure(ExitCode::Usage, arguments_.file + ": " +
                                       std::string(CatalogText(TextKey::MSG_FILE_SAVE_FAILED)) +
                                       " (" + *why + ")");
      console_.err << outcome.message << '\n';
    }
    if (arguments_.json) AddImageSums(outcome.fields, read);
  }
  // The file's image as it was programmed or compared: padded to the chip.
  if (arguments_.json && (command == Command::Write || command == Command::Verify)) {
    AddImageSums(outcome.fields, session_.buffers.buffer.bytes());
  }
  return finish(std::move(outcome));
}

// `command` is empty when no command word was given.
void PrintJson(std::ostream& out, const std::string& command, const Outcome& outcome) {
  Json result;
  result["command"] = command.empty() ? Json() : Json(command);
  result["chip"] = outcome.chip.empty() ? Json() : Json(outcome.chip);
  result["result"] = ResultName(outcome.code);
  result["exit_code"] = static_cast<int>(outcome.code);
  result["message"] = outcome.message;
  for (const auto& [key, value] : outcome.fields.items()) result[key] = value;
  out << JsonText(result) << '\n' << std::flush;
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
    outcome.fields["program"] = "chipbench-cli";
    outcome.fields["version"] = CHIPBENCH_RELEASE_VERSION;
    if (arguments.json) PrintJson(console.out, {}, outcome);
    return 0;
  }
  // Every command from here on but list, checksum, layout and chips uses a device: a run
  // against the emulator says so, so that its results never pass for a real chip's.
  const Command command = arguments.command;
  const bool usesDevice = command != Command::List && command != Command::Checksum &&
                          command != Command::Layout && command != Command::Chips;
  if (console.emulated && usesDevice) {
    console.err << CatalogText(TextKey::STATUS_EMULATED) << '\n';
  }
  Outcome outcome;
  if (command == Command::Doctor) {
    const char* emulator = environment("MORVA_EMULATOR");
    return RunDoctor(arguments.json, console.out, emulator == nullptr ? "" : emulator);
  }
  // The commands that look chips up know the user's chips too; a chip named whose entry is
  // refused is not taken for another.
  if (command != Command::Checksum && command != Command::Layout && command != Command::Chips &&
      command != Command::Version) {
    const bool namesChip = command != Command::List && command != Command::Detect;
    if (auto refused =
            LoadChipsFiles(namesChip ? arguments.chip : std::string(), console.err, environment)) {
      outcome = Failure(ExitCode::Usage, *refused);
      console.err << outcome.message << '\n';
      if (arguments.json) PrintJson(console.out, arguments.name, outcome);
      return static_cast<int>(outcome.code);
    }
  }
  if (command == Command::Chips) {
    ChipsOutcome chips = RunChips(arguments, console.out, console.err, environment);
    outcome = {chips.code, std::move(chips.message), std::move(chips.chip),
               std::move(chips.fields)};
  } else if (command == Command::List) {
    outcome = List(arguments, console);
  } else if (arguments.command == Command::Checksum) {
    ChecksumOutcome sums = RunChecksum(arguments, console.out, console.err);
    outcome = {sums.code, std::move(sums.message), {}, std::move(sums.fields)};
  } else if (arguments.command == Command::Layout) {
    LayoutOutcome layout = RunLayout(arguments, console.out, console.err);
    outcome = {layout.code, std::move(layout.message), {}, std::move(layout.fields)};
  } else if (command == Command::Produce) {
    if (const auto chip = ResolveChip(arguments.chip, outcome, console.err)) {
      ProduceOutcome produced = RunProduce(arguments, *chip, console);
      outcome = {produced.code, std::move(produced.message), displayName(chipAt(*chip)),
                 std::move(produced.fields)};
    }
  } else {
    DeviceRun run(arguments, console, environment);
    outcome = run.run();
  }
  if (arguments.json) PrintJson(console.out, arguments.name, outcome);
  return static_cast<int>(outcome.code);
}

}  // namespace chipbench::cli
