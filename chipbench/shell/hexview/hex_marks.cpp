// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/hex_marks.h"

#include <algorithm>
#include <string>
#include <vector>

#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

std::uint16_t SelectedBits(const std::optional<Selection>& selection, std::uint32_t rowAddress) {
  if (!selection) return 0;
  const std::uint32_t rowLast = rowAddress + kBytesPerRow - 1;
  if (selection->last() < rowAddress || selection->first() > rowLast) return 0;
  const std::uint32_t from = std::max(selection->first(), rowAddress) - rowAddress;
  const std::uint32_t to = std::min(selection->last(), rowLast) - rowAddress;
  const std::uint32_t bits = ((1U << (to - from + 1)) - 1) << from;
  return static_cast<std::uint16_t>(bits);
}

std::string OtherByteText(const std::optional<std::uint8_t>& byte) {
  return byte ? HexText(*byte, 2) : std::string("--");
}

void DescribeDifferences(const DifferenceMarks& marks, std::uint32_t rowAddress, HexRowMarks& row) {
  const Differences& differences = *marks.differences;
  const auto bits = differences.rowMarks(rowAddress);
  row.differing = static_cast<std::uint16_t>(bits.to_ulong());
  if (row.differing == 0) return;
  const TextKey words =
      marks.with == ComparedWith::File ? TextKey::MARK_DIFFERS_FILE : TextKey::MARK_DIFFERS_CHIP;
  for (std::uint32_t i = 0; i < kBytesPerRow; ++i) {
    if (!bits.test(i)) continue;
    // The other byte alone: a whole difference would count its rank at every scroll step.
    row.descriptions[i] =
        FillIn(CatalogText(words), {OtherByteText(differences.otherByte(rowAddress + i))});
  }
}

}  // namespace

void ShowHexMarks(AppState& state, UiPort& ui) {
  const HexViewState& view = state.view;
  std::vector<HexRowMarks> rows(view.shownRows);
  const bool marked = state.edit.marks && state.edit.marks->differences;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint32_t rowAddress = (view.topRow + static_cast<std::uint32_t>(i)) * kBytesPerRow;
    rows[i].selected = SelectedBits(state.edit.selection, rowAddress);
    if (marked) DescribeDifferences(*state.edit.marks, rowAddress, rows[i]);
  }
  ui.showHexMarks(rows);
}

void RevealAddress(AppState& state, UiPort& ui, std::uint32_t address, Reveal reveal) {
  HexViewState& view = state.view;
  const std::uint32_t row = address / kBytesPerRow;
  std::uint32_t top = view.topRow;
  if (reveal == Reveal::AtTop) {
    top = row;
  } else if (row < top) {
    top = row;
  } else if (row >= top + kVisibleRows) {
    top = row - kVisibleRows + 1;
  }
  top = std::min(top, LastTopRow(view.rowCount));
  if (top == view.topRow) return;
  ScrollHexView(state, ui, ScrollRequest::ThumbPosition, top);
}

void SelectBytes(AppState& state, UiPort& ui, Selection selection, Reveal reveal) {
  const std::uint32_t size = state.session.chip.chipSize;
  if (size == 0) return ClearSelection(state, ui);
  selection.anchor = std::min(selection.anchor, size - 1);
  selection.caret = std::min(selection.caret, size - 1);
  state.edit.selection = selection;
  RevealAddress(state, ui, selection.caret, reveal);
  ShowHexMarks(state, ui);
  ui.setStatus(StatusPart::Selection, SelectionStatusText(state));
  UpdateEditCommands(state, ui);
}

void ClearSelection(AppState& state, UiPort& ui) {
  state.edit.selection.reset();
  ShowHexMarks(state, ui);
  ui.setStatus(StatusPart::Selection, {});
  UpdateEditCommands(state, ui);
}

std::string SelectionStatusText(const AppState& state) {
  const auto& selection = state.edit.selection;
  if (!selection) return {};
  if (selection->length() == 1) {
    const std::uint32_t at = selection->caret;
    return FillIn(CatalogText(TextKey::STATUS_BYTE),
                  {StatusAddress(at), HexText(state.session.buffers.buffer.at(at), 2)});
  }
  return FillIn(CatalogText(TextKey::STATUS_RANGE),
                {StatusAddress(selection->first()), StatusAddress(selection->last()),
                 std::to_string(selection->length())});
}

void DropDifferenceMarks(AppState& state, UiPort& ui) {
  if (!state.edit.marks) return;
  state.edit.marks.reset();
  ShowHexMarks(state, ui);
  UpdateEditCommands(state, ui);
}

std::string StatusAddress(std::uint32_t address) {
  return "0x" + HexText(address, 8);
}

}  // namespace chipbench
