// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/produce_command.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include "chipbench/chip_types/chip_types.h"
#include "chipbench/cli/console_dialogue.h"
#include "chipbench/cli/image_file.h"
#include "chipbench/link/identity.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/production/production_run.h"
#include "chipbench/session/discovery_messages.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/texts/hex_text.h"

namespace chipbench::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Set by Ctrl-C, by 'q' on a terminal and by a manual run's end of input; read by every loop.
std::atomic<bool> gStop{false};

extern "C" void OnInterrupt(int /*signal*/) {
  // The first asks the loops to end after their chip; the second is the user's insistence.
  if (gStop.exchange(true)) _exit(130);
  constexpr char kSaid[] = "\nStopping after the chip being programmed (Ctrl-C again ends now)\n";
  std::ignore = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
}

// Ctrl-C stops the loops while the run lasts.
class InterruptStops {
 public:
  InterruptStops() {
    gStop = false;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
  }
  ~InterruptStops() { sigaction(SIGINT, &previous_, nullptr); }
  InterruptStops(const InterruptStops&) = delete;
  InterruptStops& operator=(const InterruptStops&) = delete;

 private:
  struct sigaction previous_ {};
};

// On a terminal, 'q' and Enter or end of input stops the loops. A pipe or /dev/null is never
// read: a script's run ends by its count or a signal.
class QuitKey {
 public:
  explicit QuitKey(bool watch) {
    if (watch) thread_ = std::thread([this] { Watch(); });
  }
  ~QuitKey() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }
  QuitKey(const QuitKey&) = delete;
  QuitKey& operator=(const QuitKey&) = delete;

 private:
  void Watch() {
    while (!done_ && !gStop) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      if (poll(&input, 1, 200) <= 0) continue;
      char bytes[64];
      const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
      if (got <= 0 || std::string_view(bytes, static_cast<std::size_t>(got)).find_first_of("qQ") !=
                          std::string_view::npos) {
        gStop = true;
      }
    }
  }

  std::atomic<bool> done_{false};
  std::thread thread_;
};

struct Programmer {
  d2xx::Handle handle = d2xx::kNoHandle;
  IdentityReply identity{};
  std::string serial;
  std::string place;
};

void CloseAll(std::vector<Programmer>& programmers) {
  for (const Programmer& programmer : programmers) std::ignore = d2xx::close(programmer.handle);
  programmers.clear();
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t comma; (comma = text.find(',', from)) != std::string::npos; from = comma + 1) {
    parts.push_back(text.substr(from, comma - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The serial string of the device at that bus place, as the device list describes it.
std::string SerialAt(const std::string& place, std::uint32_t count) {
  for (std::uint32_t index = 0; index < count; ++index) {
    d2xx::DeviceInfo info;
    if (d2xx::describe(index, info) == d2xx::kOk && info.path == place) return info.serial;
  }
  return {};
}

// The run's programmers: the one every command finds, every one that answers, or those with
// the serial strings asked for. Nothing, and the outcome said on the dialogue, when none.
std::optional<ProduceOutcome> FindProgrammers(const std::string& which, ConsoleDialogue& dialogue,
                                              std::ostream& err, std::vector<Programmer>& found) {
  if (which.empty()) {
    ProgrammerState state;
    std::optional<DiscoveryMessage> said;
    discoverProgrammer(state, [&](DiscoveryMessage message, const IdentityReply& reply) {
      said = message;
      dialogue.tell(DiscoveryBox(message, reply, state.heldBy));
    });
    if (state.offline) {
      if (state.deviceHandle != d2xx::kNoHandle) std::ignore = d2xx::close(state.deviceHandle);
      return ProduceOutcome{said ? ExitCodeFor(*said) : ExitCode::NoProgrammer,
                            dialogue.lastMessage() ? dialogue.lastMessage()->text : "",
                            Json::object()};
    }
    Programmer programmer{state.deviceHandle, state.identReply, {}, {}};
    std::ignore = d2xx::location(programmer.handle, programmer.place);
    programmer.serial = SerialAt(programmer.place, state.deviceCount);
    found.push_back(std::move(programmer));
    return std::nullopt;
  }
  std::uint32_t count = 0;
  if (d2xx::createDeviceList(count) == d2xx::kBadSetting) {
    dialogue.tell(DiscoveryBox(DiscoveryMessage::BadSetting, {}, {}));
    return ProduceOutcome{ExitCode::Usage, dialogue.lastMessage()->text, Json::object()};
  }
  for (std::uint32_t index = 0; index < count; ++index) {
    Programmer programmer;
    d2xx::DeviceInfo info;
    if (d2xx::describe(index, info) == d2xx::kOk) {
      programmer.serial = info.serial;
      programmer.place = info.path;
    }
    std::ignore = openProgrammer(index, programmer.handle);
    if (programmer.handle == d2xx::kNoHandle) continue;
    if (queryIdentity(programmer.handle, programmer.identity) != kResultOk ||
        !decodeIdentity(programmer.identity).accepted()) {
      std::ignore = d2xx::close(programmer.handle);
      continue;
    }
    found.push_back(std::move(programmer));
  }
  std::string names;
  for (const Programmer& programmer : found) {
    names += (names.empty() ? "" : ", ") + programmer.serial;
  }
  if (found.empty()) {
    const std::string message = "no programmer answers";
    err << message << '\n';
    return ProduceOutcome{ExitCode::NoProgrammer, message, Json::object()};
  }
  if (which == "all") return std::nullopt;
  std::vector<Programmer> chosen;
  for (const std::string& serial : SplitCommas(which)) {
    const auto at = std::find_if(found.begin(), found.end(), [&](const Programmer& programmer) {
      return programmer.serial == serial && programmer.handle != d2xx::kNoHandle;
    });
    if (at == found.end()) {
      CloseAll(chosen);
      CloseAll(found);
      const std::string message = "no programmer " + serial + "; found: " + names;
      err << message << '\n';
      return ProduceOutcome{ExitCode::NoProgrammer, message, Json::object()};
    }
    chosen.push_back(*at);
    at->handle = d2xx::kNoHandle;
  }
  CloseAll(found);
  found = std::move(chosen);
  return std::nullopt;
}

// What the loops show and ask, one at a time: on a terminal one status line for all of them,
// rewritten in place; otherwise one line per chip.
class SharedConsole {
 public:
  SharedConsole(const Console& console, ConsoleDialogue& dialogue, std::size_t programmers)
      : console_(console), dialogue_(dialogue), statuses_(programmers) {}

  void Status(std::size_t index, std::string text) {
    std::lock_guard lock(mutex_);
    statuses_[index] = std::move(text);
    Draw();
  }

  // A line that stays: on a terminal above the status line.
  void Event(const std::string& line) {
    std::lock_guard lock(mutex_);
    Clear();
    console_.err << line << '\n';
    Draw();
  }

  bool Ask(const Message& question) {
    std::lock_guard lock(mutex_);
    Clear();
    const bool yes = dialogue_.ask(question);
    Draw();
    return yes;
  }

  // Manual mode; false, and every loop stopped, on 'q' or end of input.
  bool InsertChip(const std::string& where, int number) {
    std::lock_guard lock(mutex_);
    if (gStop) return false;
    Clear();
    console_.err << "Insert chip " << number << where << " and press Enter ('q' stops)"
                 << std::endl;
    std::string reply;
    if (!std::getline(console_.in, reply) || reply.starts_with('q') || reply.starts_with('Q')) {
      gStop = true;
      return false;
    }
    return true;
  }

  void End() {
    std::lock_guard lock(mutex_);
    Clear();
  }

 private:
  void Draw() {
    if (!console_.errIsTerminal) return;
    std::string line;
    for (const std::string& status : statuses_) {
      line += (line.empty() ? "" : " | ") + status;
    }
    console_.err << '\r' << line << "\x1b[K" << std::flush;
    drawn_ = true;
  }
  void Clear() {
    if (!drawn_) return;
    console_.err << "\r\x1b[K" << std::flush;
    drawn_ = false;
  }

  const Console& console_;
  ConsoleDialogue& dialogue_;
  std::vector<std::string> statuses_;
  std::mutex mutex_;
  bool drawn_ = false;
};

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

struct Worker {
  Programmer programmer;
  Session session;
  LoopSummary summary;
};

}  // namespace

ProduceOutcome RunProduce(const Arguments& arguments, ChipLocation chip, const Console& console) {
  const auto usage = [&](std::string message) {
    console.err << message << '\n';
    return ProduceOutcome{ExitCode::Usage, std::move(message), Json::object()};
  };
  ConsoleDialogue dialogue(console.out, console.err, console.in,
                           {arguments.yes, false, arguments.adapter1v8,
                            console.inIsTerminal && console.errIsTerminal, false, true});
  const ChipRecord& record = chipAt(chip);
  const std::string chipName = displayName(record);
  const std::uint32_t chipSize = record.size;

  // Everything that can be refused is, before a programmer is touched.
  const ImageFormat format = arguments.format.value_or(FormatForPath(arguments.file));
  LoadedImage image = LoadWholeImage(arguments.file, format, maxChipSize());
  if (!image.ok) return usage(image.error);
  if (image.data.size() > chipSize) {
    return usage(arguments.file + ": " + std::to_string(image.data.size()) +
                 " bytes, more than the chip's " + std::to_string(chipSize));
  }
  if (const auto question = ImageChecksQuestion(image.data, chipSize)) {
    if (!dialogue.ask(*question)) return {ExitCode::Refused, question->text, Json::object()};
  }
  std::optional<SerialField> field;
  std::optional<SerialState> serials;
  std::string error;
  if (!arguments.serial.empty()) {
    field = ParseSerialField(arguments.serial, error);
    if (!field) return usage("--serial: " + error);
    if (!SerialFitsChip(*field, chipSize)) {
      return usage("--serial: " + std::to_string(SerialWidth(field->format)) + " bytes at 0x" +
                   HexText(field->address, 1) + " do not fit in the chip's " +
                   std::to_string(chipSize) + " bytes");
    }
    const std::filesystem::path folder = SerialStateFolder();
    if (folder.empty()) return usage("no folder for the serial numbers: set XDG_STATE_HOME");
    auto opened = SerialState::Open(folder / SerialStateName(chipName, *field), *field, error);
    if (!opened) return usage("serial numbers: " + error);
    serials.emplace(std::move(*opened));
  }
  std::optional<ProductionLog> log;
  if (!arguments.log.empty()) {
    auto opened = ProductionLog::Open(arguments.log, error);
    if (!opened) return usage("--log: " + error);
    log.emplace(std::move(*opened));
  }

  std::vector<Programmer> programmers;
  if (auto none = FindProgrammers(arguments.programmers, dialogue, console.err, programmers)) {
    return *none;
  }
  std::vector<std::unique_ptr<Worker>> workers;
  for (Programmer& programmer : programmers) {
    auto worker = std::make_unique<Worker>();
    worker->programmer = std::move(programmer);
    ProgrammerState& state = worker->session.programmer;
    state.deviceHandle = worker->programmer.handle;
    state.identReply = worker->programmer.identity;
    state.deviceCount = static_cast<std::uint32_t>(programmers.size());
    state.socketPosition = arguments.socket == 'B' ? 'B' : 'A';
    std::ignore = worker->session.selectChip(chip);
    workers.push_back(std::move(worker));
  }

  ChipQuota quota(arguments.count);
  ProductionSettings settings;
  settings.image = std::move(image.data);
  settings.chipName = chipName;
  settings.serial = field;
  settings.serials = serials ? &*serials : nullptr;
  settings.log = log ? &*log : nullptr;
  settings.quota = &quota;
  settings.manual = arguments.manual;

  SharedConsole shared(console, dialogue, workers.size());
  const bool several = workers.size() > 1;
  const InterruptStops interrupt;
  // A loop that asks for each chip reads stdin itself.
  const bool polled = !arguments.manual && record.jedecId != 0 && isFlashType(record.chipType);
  const QuitKey quitKey(console.inIsTerminal && polled);
  const Clock::time_point start = Clock::now();
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < workers.size(); ++i) {
    threads.emplace_back([&, i] {
      Worker& worker = *workers[i];
      const std::string name = worker.programmer.serial.empty()
                                   ? "programmer " + std::to_string(i + 1)
                                   : worker.programmer.serial;
      ProductionSettings own = settings;
      own.programmerSerial = worker.programmer.serial;
      own.programmerPlace = worker.programmer.place;
      ProductionHooks hooks;
      hooks.phase = [&, i, name](LoopPhase phase, int number) {
        const std::string chipWord = "chip " + std::to_string(number);
        shared.Status(i, name + ": " +
                             (phase == LoopPhase::WaitingForChip ? "waiting for a chip"
                              : phase == LoopPhase::Programming  ? "programming " + chipWord
                                                                 : "remove " + chipWord));
      };
      hooks.chipDone = [&, i, name](const ChipReport& report) {
        const std::string word = report.result == ChipResult::Passed   ? "OK"
                                 : report.result == ChipResult::Failed ? "FAILED"
                                                                       : "WRONG CHIP";
        std::string line = name + ": chip " + std::to_string(report.number) + " " + word;
        if (report.serial) line += " serial " + *report.serial;
        if (report.result != ChipResult::WrongChip) line += " " + Seconds(report.seconds);
        shared.Status(i, line);
        if (report.result != ChipResult::Passed || !console.errIsTerminal) {
          shared.Event(report.message.empty() || report.result == ChipResult::Passed
                           ? line
                           : line + ": " + report.message);
        }
      };
      // Called only when the loop does not wait for the chip's ID: --manual, or no ID.
      const std::string where = several ? " into " + name : "";
      hooks.insertChip = [&shared, where](int number) { return shared.InsertChip(where, number); };
      hooks.stopped = [] { return gStop.load(); };
      hooks.ask = [&shared](const Message& question) { return shared.Ask(question); };
      hooks.exitCode = [](const OperationOutcome& outcome, bool differs) {
        return static_cast<int>(ExitCodeFor(outcome, differs));
      };
      worker.summary = RunProduction(worker.session, own, hooks);
      if (!worker.summary.stopReason.empty()) {
        shared.Event(name + ": stopped: " + worker.summary.stopReason);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  shared.End();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  ProduceOutcome outcome;
  int passed = 0;
  int failed = 0;
  int refused = 0;
  std::string stopReason;
  Json perProgrammer = Json::array();
  std::ostream& text = arguments.json ? console.err : console.out;
  for (const auto& worker : workers) {
    const LoopSummary& summary = worker->summary;
    passed += summary.passed;
    failed += summary.failed;
    refused += summary.wrong;
    if (stopReason.empty()) stopReason = summary.stopReason;
    perProgrammer.push_back({{"serial", worker->programmer.serial},
                             {"place", worker->programmer.place},
                             {"passed", summary.passed},
                             {"failed", summary.failed},
                             {"refused", summary.wrong}});
    std::ignore = d2xx::close(worker->session.programmer.deviceHandle);
  }
  const double perHour = seconds > 0 ? passed * 3600.0 / seconds : 0.0;
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.0f", perHour);
  text << "passed " << passed << ", failed " << failed << ", wrong chips refused " << refused
       << " in " << Seconds(seconds) << ": " << rate << " chips per hour\n";
  if (several) {
    for (const auto& worker : workers) {
      text << "  " << worker->programmer.serial << " (" << worker->programmer.place << "): passed "
           << worker->summary.passed << ", failed " << worker->summary.failed
           << ", wrong chips refused " << worker->summary.wrong << '\n';
    }
  }
  outcome.fields["passed"] = passed;
  outcome.fields["failed"] = failed;
  outcome.fields["refused"] = refused;
  outcome.fields["programmers"] = perProgrammer;
  outcome.fields["chips_per_hour"] = perHour;
  if (failed > 0) {
    outcome.code = ExitCode::CheckFailed;
    outcome.message = std::to_string(failed) + " chips failed";
  } else if (!stopReason.empty()) {
    outcome.code = ExitCode::Communication;
    outcome.message = stopReason;
  } else if (passed == 0) {
    outcome.code = ExitCode::CheckFailed;
    outcome.message = "no chip passed";
  }
  return outcome;
}

}  // namespace chipbench::cli
