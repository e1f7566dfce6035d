// SPDX-License-Identifier: GPL-3.0-or-later
// The production loop of one programmer on the calling thread: wait for a chip, give it its
// serial number, program and verify it, log it, wait until it is taken out; again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/production/production_log.h"
#include "chipbench/production/serial_number.h"
#include "chipbench/production/serial_state.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/session.h"

namespace chipbench {

// How many chips a run should pass, shared by the loops of several programmers. A loop claims
// a place before it programs a chip and gives it back when the chip fails.
class ChipQuota {
 public:
  explicit ChipQuota(int target) : target_(target) {}  // 0: no end
  [[nodiscard]] bool Claim();
  void Done(bool passed);
  [[nodiscard]] bool Reached();

 private:
  std::mutex mutex_;
  int target_;
  int passed_ = 0;
  int claimed_ = 0;
};

enum class ChipResult : std::uint8_t { Passed, Failed, WrongChip };
[[nodiscard]] std::string_view ChipResultName(ChipResult result);

struct ChipReport {
  int number = 0;  // counted from 1 in this loop
  ChipResult result = ChipResult::Passed;
  std::optional<std::string> serial;
  std::optional<std::uint32_t> jedec;
  int exitCode = 0;
  std::string message;
  double seconds = 0;
};

enum class LoopPhase : std::uint8_t { WaitingForChip, Programming, RemoveChip };

struct ProductionHooks {
  // Where the loop is: waiting for chip `number`, programming it, waiting for its removal.
  std::function<void(LoopPhase phase, int number)> phase;
  std::function<void(const ChipReport&)> chipDone;
  // Manual mode: "Insert chip N and press Enter"; false when the user quits.
  std::function<bool(int number)> insertChip;
  // The user asked to stop: the loop ends before the next chip.
  std::function<bool()> stopped;
  // A question before a chip is worked on (the supply); none: answered No, the chip fails.
  std::function<bool(const Message&)> ask;
  // The code a chip's outcome ends with, as the front end numbers them.
  std::function<int(const OperationOutcome&, bool differs)> exitCode;
};

struct ProductionSettings {
  std::vector<std::uint8_t> image;  // the chip's image, without the serial number
  std::string chipName;
  std::optional<SerialField> serial;
  SerialState* serials = nullptr;  // with `serial`
  ProductionLog* log = nullptr;    // none: nothing is logged
  ChipQuota* quota = nullptr;      // none: no end but the user's
  bool manual = false;             // ask for each chip instead of polling its ID
  std::chrono::milliseconds poll{300};
  // Waits between polls; by default the device layer's, which an emulator without a modelled
  // link passes at once.
  std::function<void(std::chrono::milliseconds)> sleep;
  std::string programmerSerial;
  std::string programmerPlace;
};

struct LoopSummary {
  int passed = 0;
  int failed = 0;
  int wrong = 0;
  double seconds = 0;      // the whole loop
  std::string stopReason;  // empty when the quota was reached or the user stopped
};

// Runs until the quota is reached, the user stops or a chip cannot be given a serial number or
// a log line. The session holds the open programmer and the chip chosen.
[[nodiscard]] LoopSummary RunProduction(Session& session, const ProductionSettings& settings,
                                        const ProductionHooks& hooks);

}  // namespace chipbench
