// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/production/production_run.h"

#include <algorithm>
#include <cstring>

#include "chipbench/buffer/checksums.h"
#include "chipbench/chip_types/chip_types.h"
#include "chipbench/session/socket_check.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

// Works through chips one after another on the calling thread and counts how they end.
// RunProduction builds a Loop, whose Run finds a chip by polling its JEDEC ID or by asking the
// front end, claims a quota place, and has ProgramOne write the chip; Finish then logs and reports
// it. ChipQuota is shared between loops, so its counters are touched only under its mutex, and
// each successful Claim needs exactly one Done. A link error, a missing serial number or a failed
// log write leaves its text in stopReason.
bool ChipQuota::Claim() {
  std::lock_guard lock(mutex_);
  // Chips still in work count as if they will pass, so the target is not overshot. With target 10,
  // 8 passed and 2 claimed, a further claim is refused.
  if (target_ != 0 && passed_ + claimed_ >= target_) return false;
  ++claimed_;
  return true;
}

// Both counters change under one lock. Were the claim dropped first and the pass added later,
// another loop could claim a place in between and program one chip too many.
void ChipQuota::Done(bool passed) {
  std::lock_guard lock(mutex_);
  --claimed_;
  if (passed) ++passed_;
}

// Claims are left out here: a chip in work may still fail, so only passed chips reach the target.
bool ChipQuota::Reached() {
  std::lock_guard lock(mutex_);
  return target_ != 0 && passed_ >= target_;
}

std::string_view ChipResultName(ChipResult result) {
  switch (result) {
    case ChipResult::Passed:
      return "passed";
    case ChipResult::Failed:
      return "failed";
    case ChipResult::WrongChip:
      return "wrong-chip";
  }
  return "failed";
}

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lives for one run and holds only references, so the session, settings and hooks must outlast
// Run.
class Loop {
 public:
  Loop(Session& session, const ProductionSettings& settings, const ProductionHooks& hooks)
      : session_(session), settings_(settings), hooks_(hooks) {}

  LoopSummary Run() {
    const Clock::time_point start = Clock::now();
    // Polling needs an ID to compare with and a flash type. Otherwise insertChip is asked, and
    // where that hook is unset the next chip is begun at once.
    const bool polled =
        !settings_.manual && session_.chip.jedecId != 0 && isFlashType(session_.chip.chipType);
    for (int number = 1; !Ending(); ++number) {
      Phase(LoopPhase::WaitingForChip, number);
      SocketCheck check;
      if (polled) {
        if (!Poll(check, [](SocketAnswer answer) { return answer != SocketAnswer::Nothing; })) {
          break;
        }
        if (check.answer == SocketAnswer::OtherChip) {
          // The wrong chip is turned away before the claim and before a serial number is reserved,
          // so it uses up neither.
          RefuseWrongChip(number, check.jedec);
          if (!WaitForRemoval(number)) break;
          --number;  // the next good chip keeps the number
          continue;
        }
      } else if (hooks_.insertChip && !hooks_.insertChip(number)) {
        break;
      }
      // Claimed only once the wait for a chip is over, so a loop at an empty socket does not hold
      // a place that another loop could use.
      if (settings_.quota != nullptr && !settings_.quota->Claim()) break;
      if (!ProgramOne(number, polled ? std::optional(check.jedec) : std::nullopt)) break;
      // Without this wait the chip just programmed would answer the next poll and be programmed
      // again. Ending is asked first, so that after the last chip nobody is told to remove it for
      // a next one.
      if (polled && !Ending() && !WaitForRemoval(number)) break;
    }
    summary_.seconds = SecondsSince(start);
    return summary_;
  }

 private:
  [[nodiscard]] bool Ending() const {
    return (hooks_.stopped && hooks_.stopped()) ||
           (settings_.quota != nullptr && settings_.quota->Reached());
  }

  void Phase(LoopPhase phase, int number) const {
    if (hooks_.phase) hooks_.phase(phase, number);
  }

  void Sleep() const {
    if (settings_.sleep) {
      settings_.sleep(settings_.poll);
    } else {
      d2xx::pause(settings_.poll);
    }
  }

  // Reads the JEDEC ID until `done` holds for its answer; false when the loop must end.
  template <typename Done>
  bool Poll(SocketCheck& check, Done done) {
    // False has two causes: a link error, which sets stopReason, and Ending, which leaves it as it
    // is. The stop is looked at before each read, thus once per poll interval.
    while (!Ending()) {
      if (const auto error = CheckSocketStep(session_, check)) {
        summary_.stopReason = LinkErrorMessage(*error).text;
        return false;
      }
      if (done(check.answer)) return true;
      Sleep();
    }
    return false;
  }

  bool WaitForRemoval(int number) {
    Phase(LoopPhase::RemoveChip, number);
    SocketCheck check;
    return Poll(check, [](SocketAnswer answer) { return answer == SocketAnswer::Nothing; });
  }

  void RefuseWrongChip(int number, std::uint32_t jedec) {
    ChipReport report;
    report.number = number;
    report.result = ChipResult::WrongChip;
    report.jedec = jedec;
    report.exitCode = 1;
    char text[80];
    std::snprintf(text, sizeof text, "another chip answers: JEDEC ID %06X, not %06X", jedec,
                  session_.chip.jedecId);
    report.message = text;
    ++summary_.wrong;
    std::string error;
    if (!Finish(report, "", error)) summary_.stopReason = error;
  }

  // False when the loop must end: no serial number, or no log line.
  bool ProgramOne(int number, std::optional<std::uint32_t> jedec) {
    const Clock::time_point start = Clock::now();
    ChipReport report;
    report.number = number;
    report.jedec = jedec;
    // A fresh copy for each chip, so one chip's serial number is not carried into the next. The
    // resize pads a short image with 0xFF and cuts a long one to the chip's size.
    std::vector<std::uint8_t> image = settings_.image;
    image.resize(session_.chip.chipSize, 0xFF);
    if (settings_.serial && settings_.serials != nullptr) {
      std::string error;
      // The number is taken before programming, and nothing here hands it back when the chip
      // fails.
      const std::optional<std::uint64_t> serial = settings_.serials->Reserve(error);
      if (!serial) {
        // The place was claimed in Run; without this call it would stay taken for the other loops.
        if (settings_.quota != nullptr) settings_.quota->Done(false);
        summary_.stopReason = error;
        return false;
      }
      // The field has to lie inside the chip, as SerialFitsChip tests: MergeSerial lengthens the
      // image for one past the end, and the copy into the buffer below takes image.size() bytes.
      MergeSerial(image, *settings_.serial, *serial);
      report.serial = SerialText(settings_.serial->format, *serial);
    }
    Phase(LoopPhase::Programming, number);
    session_.buffers.buffer.erase(session_.chip.chipSize);
    std::memcpy(session_.buffers.buffer.data(), image.data(), image.size());
    std::string said;
    OperationHooks operation;
    // Each message replaces the one before, so the report carries the last one told or asked.
    operation.tell = [&said](const Message& message) { said = message.text; };
    operation.ask = [&said, this](const Message& message) {
      said = message.text;
      return hooks_.ask && hooks_.ask(message);
    };
    operation.pass = [](TextKey) {};
    const OperationOutcome outcome = RunChipOperation(session_, Operation::Program, operation);
    const bool differs = !session_.comparison.same();
    const bool passed = !outcome.error && !outcome.declined && !outcome.noChip && !differs;
    // The quota is settled and the chip counted before Finish, so a log that cannot be written
    // neither keeps the place taken nor loses the chip from the summary.
    if (settings_.quota != nullptr) settings_.quota->Done(passed);
    report.result = passed ? ChipResult::Passed : ChipResult::Failed;
    report.exitCode = hooks_.exitCode ? hooks_.exitCode(outcome, differs) : (passed ? 0 : 1);
    report.message = said;
    report.seconds = SecondsSince(start);
    ++(passed ? summary_.passed : summary_.failed);
    std::string error;
    // The hash covers the padded image with its serial number, for failed chips too. If hashing
    // gives nothing, the empty text becomes null in the log.
    if (!Finish(report, Sha256Hex(image).value_or(""), error)) {
      summary_.stopReason = error;
      return false;
    }
    return true;
  }

  // The log line, then the front end told.
  bool Finish(const ChipReport& report, const std::string& sha256, std::string& error) {
    bool logged = true;
    if (settings_.log != nullptr) {
      ChipLogEntry entry;
      entry.time = LogTimeNow();
      entry.programmerSerial = settings_.programmerSerial;
      entry.programmerPlace = settings_.programmerPlace;
      entry.socket = static_cast<char>(session_.programmer.socketPosition);
      entry.chip = settings_.chipName;
      entry.jedec = report.jedec;
      entry.sha256 = sha256;
      entry.serial = report.serial;
      entry.result = std::string(ChipResultName(report.result));
      entry.exitCode = report.exitCode;
      entry.message = report.message;
      entry.seconds = report.seconds;
      logged = settings_.log->Append(entry, error);
    }
    // Called even when the log write failed, so the front end still hears of the chip. Without a
    // log, `logged` stays true and the loop goes on.
    if (hooks_.chipDone) hooks_.chipDone(report);
    return logged;
  }

  Session& session_;
  const ProductionSettings& settings_;
  const ProductionHooks& hooks_;
  LoopSummary summary_;
};

}  // namespace

LoopSummary RunProduction(Session& session, const ProductionSettings& settings,
                          const ProductionHooks& hooks) {
  return Loop(session, settings, hooks).Run();
}

}  // namespace chipbench
