// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/hex_selection.h"

#include <algorithm>
#include <optional>

#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_view.h"

namespace chipbench {

namespace {

// The byte a cell of a shown row stands for; the address column stands for the row's first
// byte. The character column gives no byte position, so it selects nothing.
std::optional<std::uint32_t> CellAddress(const AppState& state, int row, int column) {
  const HexViewState& view = state.view;
  if (row < 0 || static_cast<std::size_t>(row) >= view.shownRows) return std::nullopt;
  if (column < 0 || column >= kCharacterColumn) return std::nullopt;
  const std::uint32_t rowAddress = (view.topRow + static_cast<std::uint32_t>(row)) * kBytesPerRow;
  const std::uint32_t offset = column == 0 ? 0 : static_cast<std::uint32_t>(column) - 1;
  const std::uint32_t address = rowAddress + offset;
  if (address >= state.session.chip.chipSize) return std::nullopt;
  return address;
}

void SelectTo(AppState& state, UiPort& ui, std::uint32_t caret, bool extend) {
  const auto& selection = state.edit.selection;
  const std::uint32_t anchor = extend && selection ? selection->anchor : caret;
  SelectBytes(state, ui, {anchor, caret}, Reveal::Minimal);
}

}  // namespace

void PressHexCell(AppState& state, UiPort& ui, int row, int column, bool extend) {
  if (!state.session.chip.shown()) return;
  const auto address = CellAddress(state, row, column);
  if (address) SelectTo(state, ui, *address, extend);
}

void DragToHexCell(AppState& state, UiPort& ui, int row, int column) {
  if (!state.session.chip.shown()) return;
  const HexViewState& view = state.view;
  // Above or below the shown rows the caret goes one row on, so the view follows the pointer.
  const auto shown = static_cast<int>(view.shownRows);
  const std::int64_t rowIndex = static_cast<std::int64_t>(view.topRow) + std::clamp(row, -1, shown);
  if (rowIndex < 0) return;
  // Over the character column or beyond the bytes the caret takes the row's last byte.
  const int byteColumn = std::clamp(column, 1, static_cast<int>(kBytesPerRow));
  const std::int64_t address = rowIndex * kBytesPerRow + (column == 0 ? 0 : byteColumn - 1);
  const std::int64_t last = static_cast<std::int64_t>(state.session.chip.chipSize) - 1;
  SelectTo(state, ui, static_cast<std::uint32_t>(std::min(address, last)), true);
}

bool MoveCaret(AppState& state, UiPort& ui, CaretMove move, bool extend) {
  if (!state.session.chip.shown() || !state.edit.selection) return false;
  const std::int64_t caret = state.edit.selection->caret;
  const std::int64_t rowStart = caret - caret % kBytesPerRow;
  const std::int64_t page = std::int64_t{kVisibleRows} * kBytesPerRow;
  std::int64_t next = caret;
  switch (move) {
    case CaretMove::Left:
      next = caret - 1;
      break;
    case CaretMove::Right:
      next = caret + 1;
      break;
    case CaretMove::Up:
      next = caret - kBytesPerRow;
      break;
    case CaretMove::Down:
      next = caret + kBytesPerRow;
      break;
    case CaretMove::PageUp:
      next = caret - page;
      break;
    case CaretMove::PageDown:
      next = caret + page;
      break;
    case CaretMove::Home:
      next = rowStart;
      break;
    case CaretMove::End:
      next = rowStart + kBytesPerRow - 1;
      break;
  }
  const std::int64_t last = static_cast<std::int64_t>(state.session.chip.chipSize) - 1;
  SelectTo(state, ui, static_cast<std::uint32_t>(std::clamp<std::int64_t>(next, 0, last)), extend);
  return true;
}

std::optional<CaretCell> BeginCaretEdit(AppState& state, UiPort& ui) {
  if (!state.session.chip.shown() || !state.edit.selection || state.view.editing)
    return std::nullopt;
  const std::uint32_t caret = state.edit.selection->caret;
  RevealAddress(state, ui, caret, Reveal::Minimal);
  const auto row = static_cast<int>(caret / kBytesPerRow - state.view.topRow);
  const auto column = static_cast<int>(caret % kBytesPerRow) + 1;
  auto text = BeginCellEdit(state, row, column);
  if (!text) return std::nullopt;
  return CaretCell{row, column, std::move(*text)};
}

}  // namespace chipbench
