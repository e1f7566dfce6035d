// The single state record of the desktop program.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/hex_rows.h"
#include "chipbench/buffer/image_comparison.h"
#include "chipbench/link/discovery.h"
#include "chipbench/shell/state/workers.h"

namespace chipbench {

enum class OperationKind : std::uint8_t {
  OpNone = 0,
  OpRead = 1,
  OpProgram = 2,
  OpVerify = 3,
  OpVerifyAfterProgram = 4,
  OpBlankCheck = 5,
  OpErase = 6,
  OpDetectJedec = 7,
  OpDetectId = 8,
};

// The hex view's bookkeeping: the top row stands for the scroll bar's position.
struct HexViewState {
  bool editing = false;
  int editRow = 0;     // relative to the top row
  int editColumn = 0;  // 1 to 16
  std::uint32_t rowCount = 0;
  std::uint32_t topRow = 0;
  HexRows rows{};  // what the list shows
  std::size_t shownRows = 0;
  std::optional<std::uint16_t> shownCrc;  // the CRC label's value while it is current
};

// The selected chip, copied from its catalogue record.
struct SelectedChip {
  int family = 0;  // 0: "Unknown"
  int position = 0;
  std::uint8_t chipType = 0;
  std::uint16_t chipParam = 0;
  std::uint32_t chipSize = 0;
};

// One instance for the run. The user-interface language lives in CurrentLanguage(), which the
// update check reads from its own thread.
struct AppState {
  ProgrammerState programmer;
  SelectedChip chip;
  ChipBuffers buffers;
  HexViewState view;
  OperationKind opKind = OperationKind::OpNone;
  std::array<std::uint8_t, 3> detectedJedec{};
  std::uint16_t detectedId = 0;
  // What the last read-back pass (Verify, Blank check, the verify after Program) found.
  Comparison comparison;
  bool detecting = false;  // a Detect step runs: no other device command may start
  bool shutDown = false;
  Workers workers;      // chip operations and Detect steps
  Workers updateCheck;  // apart, since nothing but shut-down waits for it
  std::atomic<bool> updateCancelled{false};
};

}  // namespace chipbench
