// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/compare_commands.h"

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chipbench/session/checked_read.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/commands/image_files.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

// "1,204" in English; each language groups thousands its own way.
std::string Count(std::uint32_t number) {
  std::string_view separator = ",";
  switch (CurrentLanguage()) {
    case Language::Polish:
      separator = "\u00A0";
      break;
    case Language::German:
    case Language::Croatian:
      separator = ".";
      break;
    default:
      break;
  }
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += separator;
    text += digits[i];
  }
  return text;
}

std::string ByteText(const std::optional<std::uint8_t>& byte) {
  return byte ? HexText(*byte, 2) : std::string("--");
}

std::string DifferenceText(ComparedWith with, std::uint32_t count, const Difference& difference) {
  const std::string index = Count(difference.index + 1);
  const std::string total = Count(count);
  const std::string address = StatusAddress(difference.address);
  switch (with) {
    case ComparedWith::Erased:
      return FillIn(CatalogText(TextKey::STATUS_NOT_ERASED),
                    {index, total, address, ByteText(difference.other)});
    case ComparedWith::File:
      return FillIn(
          CatalogText(TextKey::STATUS_DIFFERENCE_FILE),
          {index, total, address, ByteText(difference.buffer), ByteText(difference.other)});
    case ComparedWith::Passes:
      return FillIn(
          CatalogText(TextKey::STATUS_UNSTABLE),
          {index, total, address, ByteText(difference.buffer) + ", " + ByteText(difference.other)});
    case ComparedWith::Chip:
      break;
  }
  return FillIn(CatalogText(TextKey::STATUS_DIFFERENCE_CHIP),
                {index, total, address, ByteText(difference.buffer), ByteText(difference.other)});
}

void ShowDifference(AppState& state, UiPort& ui, const Difference& difference, Reveal reveal) {
  SelectBytes(state, ui, {difference.address, difference.address}, reveal);
  const DifferenceMarks& marks = *state.edit.marks;
  ShowStatusMessage(state, ui, TextKey::STATUS_DIFFERENCE_CHIP,
                    [with = marks.with, count = marks.differences->count(), difference] {
                      return DifferenceText(with, count, difference);
                    });
}

// Marks what differs from the chip's image in the verify buffer (Chip, Erased) or from a file's
// (File, kept in `image` as the erased image of a blank check is) and selects the first
// difference. The images stay as they are while the marks are shown: the buffer does, since any
// change of it drops the marks, and the verify buffer until the next read-back drops them.
void Mark(AppState& state, UiPort& ui, ComparedWith with, std::vector<std::uint8_t> image) {
  DifferenceMarks& marks = state.edit.marks.emplace();
  marks.with = with;
  marks.image = std::move(image);
  const std::uint32_t size = state.session.chip.chipSize;
  const std::uint8_t* buffer = state.session.buffers.buffer.data();
  const std::uint8_t* chip = state.session.buffers.verifyBuffer.data();
  switch (with) {
    case ComparedWith::Chip:
    case ComparedWith::Passes:
      marks.differences.emplace(buffer, size, chip, size);
      break;
    case ComparedWith::Erased:
      marks.differences.emplace(marks.image.data(), size, chip, size);
      break;
    case ComparedWith::File:
      marks.differences.emplace(buffer, size, marks.image.data(),
                                static_cast<std::uint32_t>(marks.image.size()));
      break;
  }
  if (const auto first = marks.differences->nth(0)) {
    ShowDifference(state, ui, *first, Reveal::AtTop);
  } else {
    ShowHexMarks(state, ui);
  }
  UpdateEditCommands(state, ui);
}

}  // namespace

void MarkReadBackDifferences(AppState& state, UiPort& ui, OperationKind kind) {
  if (kind == OperationKind::OpBlankCheck) {
    Mark(state, ui, ComparedWith::Erased,
         std::vector<std::uint8_t>(state.session.chip.chipSize, 0xFF));
  } else {
    Mark(state, ui, ComparedWith::Chip, {});
  }
}

void ReportReadFindings(AppState& state, UiPort& ui) {
  const ReadReport& report = state.session.lastRead;
  if (report.passes >= 2 && !report.compared.identical()) {
    Mark(state, ui, ComparedWith::Passes, {});
    return;
  }
  const SelectedChip& chip = state.session.chip;
  const ReadLooks looks = report.looks;
  if (looks.look == ReadLook::Plain) return;
  ShowStatusMessage(state, ui, TextKey::WARNING_READS_ERASED,
                    [looks, name = displayName(chipAt({chip.family, chip.position}))] {
                      return ReadLooksWarning(looks, name).value_or("");
                    });
}

void CompareWithFileCommand(AppState& state, UiPort& ui) {
  FileDialogRequest request = OpenFileRequest();
  request.folder = state.edit.lastFolder;
  const auto path = ui.askFileName(request);
  if (!path) return;
  auto bytes = ReadImageFile(state, ui, *path);
  if (!bytes) return;
  Mark(state, ui, ComparedWith::File, std::move(*bytes));
  if (state.edit.marks->differences->none()) {
    DropDifferenceMarks(state, ui);
    ShowStatusMessage(state, ui, TextKey::STATUS_COMPARE_SAME,
                      [] { return std::string(CatalogText(TextKey::STATUS_COMPARE_SAME)); });
  }
}

void DifferenceCommand(AppState& state, UiPort& ui, DifferenceStep step) {
  if (!state.edit.marks || !state.edit.marks->differences) return;
  const Differences& differences = *state.edit.marks->differences;
  const auto& selection = state.edit.selection;
  std::optional<Difference> found;
  if (step == DifferenceStep::Next) {
    found = selection ? differences.next(selection->caret) : differences.atOrAfter(0);
  } else {
    found = differences.previous(selection ? selection->caret : differences.length());
  }
  // At either end nothing moves and the status keeps the difference shown last.
  if (found) ShowDifference(state, ui, *found, Reveal::Minimal);
}

void UseChipDataCommand(AppState& state, UiPort& ui) {
  if (!state.edit.marks || state.edit.marks->with == ComparedWith::File) return;
  auto chipData = CopyOfBuffer(state, ui);
  if (!chipData) return;
  std::memcpy(chipData->data(), state.session.buffers.verifyBuffer.data(),
              state.session.chip.chipSize);
  std::ignore = ReplaceWholeBuffer(state, ui, std::move(*chipData));
}

}  // namespace chipbench
