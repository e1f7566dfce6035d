// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/keeping_write_command.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/session/keeping_write.h"
#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/commands/device_commands.h"
#include "chipbench/shell/commands/kept_reads.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/window/programmer_presence.h"
#include "chipbench/texts/composite_messages.h"

namespace chipbench {

namespace {

std::string Text(TextKey key) {
  return std::string(CatalogText(key));
}

// The image the user meant to write: the buffer up to the file's end.
std::vector<std::uint8_t> ImageToWrite(const AppState& state) {
  const std::uint32_t size = state.session.chip.chipSize;
  const std::uint32_t length = std::min(state.edit.fileLength.value_or(size), size);
  const std::uint8_t* bytes = state.session.buffers.buffer.data();
  return {bytes, bytes + length};
}

// Nothing was written: the buffer holds the user's image again, as one more undo step.
void GiveBackImage(AppState& state, UiPort& ui, const std::vector<std::uint8_t>& image) {
  auto copy = ChipImage::CopyOf(image);
  if (!copy) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
    return;
  }
  std::ignore = ReplaceWholeBuffer(state, ui, std::move(*copy));
  state.edit.fileLength = static_cast<std::uint32_t>(image.size());
}

// The chip read twice into the buffer, its first read kept whatever the kept-reads setting
// says. False, after the runner or a message said why, when the read cannot be relied on.
bool ReadChipTwice(AppState& state, UiPort& ui, std::optional<KeepResult>& kept) {
  const int passes = state.session.readPasses;
  const bool keepReads = state.edit.keepReads;
  state.session.readPasses = std::max(passes, 2);
  state.edit.keepReads = true;
  RunOperation(state, ui, OperationKind::OpRead);
  state.session.readPasses = passes;
  state.edit.keepReads = keepReads;
  if (state.opKind != OperationKind::OpNone) {
    std::ignore = ForgetVanishedProgrammer(state, ui);
    state.opKind = OperationKind::OpNone;
    return false;
  }
  kept = state.edit.keptRead;
  ReportKeptRead(state, ui);
  if (state.session.lastRead.compared.identical()) return true;
  ReportReadFindings(state, ui);
  std::ignore = ui.showMessage(KeepReadsDifferMessage(state.session));
  return false;
}

}  // namespace

KeepDialogTexts KeepDialog::texts() const {
  KeepDialogTexts texts{Text(TextKey::KEEP_CAPTION),
                        Text(TextKey::KEEP_EXPLAIN),
                        Text(TextKey::KEEP_LABEL),
                        Text(TextKey::KEEP_HINT),
                        {},
                        Text(TextKey::KEEP_REST),
                        Text(TextKey::BUTTON_OK),
                        Text(TextKey::BUTTON_CANCEL)};
  const FlashLayout layout =
      ReadFlashLayout({state_.session.buffers.buffer.data(), state_.session.chip.chipSize});
  std::string names;
  for (const FlashRegion& region : layout.regions) {
    names += (names.empty() ? "" : ", ") + region.name;
  }
  if (!names.empty()) texts.regions = FillIn(CatalogText(TextKey::KEEP_REGIONS), {names});
  return texts;
}

bool KeepDialog::restOffered() const {
  return state_.edit.fileLength && *state_.edit.fileLength < state_.session.chip.chipSize;
}

bool KeepDialog::accept(std::string_view ranges, bool rest) {
  const bool restAsked = rest && restOffered();
  if (ranges.find_first_not_of(" \t") == std::string_view::npos) {
    if (!restAsked) {
      std::ignore = ui_.showMessage(
          MainMessage(KeepErrorText({KeepProblem::Empty, {}, {}}, state_.session.chip.chipSize),
                      TextKey::MSG_KEEP_REFUSED));
      return false;
    }
    list_ = {};
  } else {
    KeepListParse parsed = ParseKeepList(ranges);
    if (!parsed.list) {
      std::ignore = ui_.showMessage(MainMessage(
          KeepErrorText(parsed.error, state_.session.chip.chipSize), TextKey::MSG_KEEP_REFUSED));
      return false;
    }
    list_ = std::move(*parsed.list);
  }
  list_.rest = list_.rest || restAsked;
  return true;
}

void ProgramKeepingCommand(AppState& state, UiPort& ui) {
  KeepDialog dialog(state, ui);
  if (!ui.runKeepDialog(dialog)) return;
  // What changes in the GbE region is in the list of changes, with the MAC before and after.
  if (!ImageMayBeWritten(state, ui, false) || !ChipMayBeWorkedOn(state, ui)) return;
  const KeepingRequest request{ImageToWrite(state), dialog.list()};
  // The read replaces the buffer and its marks.
  DropDifferenceMarks(state, ui);
  state.session.comparison = {};
  std::optional<KeepResult> kept;
  if (!ReadChipTwice(state, ui, kept)) return GiveBackImage(state, ui, request.image);

  KeepingPlan plan = PlanKeeping(state.session, request);
  const std::uint32_t size = state.session.chip.chipSize;
  if (plan.refused) {
    std::ignore = ui.showMessage(KeepRefusedMessage(*plan.refused, size));
    return GiveBackImage(state, ui, request.image);
  }
  if (plan.merge.alreadyOnChip()) {
    // The buffer holds the chip's read, which is the merged image.
    state.edit.fileLength.reset();
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_ALREADY_ON_CHIP));
    return;
  }
  if (ui.showMessage(KeepChangesQuestion(plan, state.session.buffers.buffer.bytes())) !=
      Answer::Yes) {
    return GiveBackImage(state, ui, request.image);
  }
  auto merged = ChipImage::CopyOf(plan.merged);
  if (!merged) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
    return;
  }
  if (!ReplaceWholeBuffer(state, ui, std::move(*merged))) return;
  state.edit.fileLength.reset();
  RunOperation(state, ui, OperationKind::OpProgram);
  if (state.opKind != OperationKind::OpNone) std::ignore = ForgetVanishedProgrammer(state, ui);
  if (!state.session.comparison.same()) {
    MarkReadBackDifferences(state, ui, state.opKind);
    if (kept && kept->kept) {
      std::ignore = ui.showMessage(
          MainMessage(FillIn(CatalogText(TextKey::MSG_KEEP_RESTORE), {kept->path.string()}),
                      TextKey::MSG_KEEP_RESTORE));
    }
  } else if (state.opKind == OperationKind::OpNone) {
    state.edit.boardGbe = GbeOf(state.session.buffers.buffer.bytes());
  }
}

}  // namespace chipbench
