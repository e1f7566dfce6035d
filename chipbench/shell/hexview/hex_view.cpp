// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/hexview/hex_view.h"

#include <array>

#include "chipbench/buffer/crc16.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_marks.h"

namespace chipbench {

namespace {

ScrollBarState ScrollBar(const HexViewState& view) {
  return {view.rowCount > 0 ? view.rowCount - 1 : 0, kVisibleRows, view.topRow};
}

void ShowRows(AppState& state, UiPort& ui) {
  HexViewState& view = state.view;
  view.shownRows = BuildHexRows(state.session.buffers.buffer.bytes(), state.session.chip.chipSize,
                                view.topRow, view.rows);
  ui.showHexRows({view.rows.data(), view.shownRows});
  ShowHexMarks(state, ui);
}

}  // namespace

void ShowCrcValue(AppState& state, UiPort& ui, std::uint16_t crc) {
  state.view.shownCrc = crc;
  ui.setText(ControlId::CrcValue, ChecksumText(crc));
}

void ShowChecksum(AppState& state, UiPort& ui) {
  const ChipImage& image = state.session.buffers.buffer;
  const std::uint32_t size = state.session.chip.chipSize;
  // An image that has not grown to the chip is one being read: its sum is not known yet.
  if (image.size() < size) {
    state.view.shownCrc.reset();
    ui.setText(ControlId::CrcValue, kNothingToShow);
    return;
  }
  ShowCrcValue(state, ui, Crc16(image.data(), size));
}

void ResetHexView(AppState& state, UiPort& ui) {
  HexViewState& view = state.view;
  view.rowCount = RowCount(state.session.chip.chipSize);
  view.topRow = 0;
  ui.setScrollBar(ScrollBar(view));
  ui.focusHexView();
  ShowRows(state, ui);
  ShowChecksum(state, ui);
}

void ScrollHexView(AppState& state, UiPort& ui, ScrollRequest request,
                   std::uint32_t trackPosition) {
  HexViewState& view = state.view;
  if (view.editing) return;
  view.topRow = NextTopRow(view.topRow, view.rowCount, request, trackPosition);
  ui.setScrollBar(ScrollBar(view));
  ShowRows(state, ui);
}

void ClearHexView(AppState& state, UiPort& ui) {
  state.view.shownRows = 0;
  ui.showHexRows({});
  ui.showHexMarks({});
}

void WheelHexView(AppState& state, UiPort& ui, int delta) {
  if (state.session.chip.family == 0) return;
  ScrollHexView(state, ui, delta > 0 ? ScrollRequest::LineUp : ScrollRequest::LineDown);
}

std::optional<std::string> BeginCellEdit(AppState& state, int row, int column) {
  HexViewState& view = state.view;
  if (view.editing || row < 0 || static_cast<std::size_t>(row) >= view.shownRows) {
    return std::nullopt;
  }
  const HexRow& shown = view.rows[static_cast<std::size_t>(row)];
  if (column < 1 || column > static_cast<int>(shown.count)) return std::nullopt;
  view.editing = true;
  view.editRow = row;
  view.editColumn = column;
  return std::string(shown.cell(column));
}

void CommitCellEdit(AppState& state, UiPort& ui, std::string_view text) {
  HexViewState& view = state.view;
  if (!view.editing) return;
  view.editing = false;

  std::string shown(text.substr(0, 2));
  shown.insert(0, 2 - shown.size(), '0');
  const std::uint8_t value = hexPairToByte(shown[0], shown[1]);

  const std::uint32_t rowAddress =
      (view.topRow + static_cast<std::uint32_t>(view.editRow)) * kBytesPerRow;
  const std::uint32_t address = rowAddress + static_cast<std::uint32_t>(view.editColumn) - 1;
  if (address >= state.session.chip.chipSize) return;

  // The cell keeps what was typed (a point stays visible) until the rows are next built.
  HexRow& row = view.rows[static_cast<std::size_t>(view.editRow)];
  row.bytes[static_cast<std::size_t>(view.editColumn - 1)] = {shown[0], shown[1]};
  const std::array<std::uint8_t, 1> bytes{value};
  ReplaceBufferBytes(state, ui, address, bytes, RowRedraw::Keep);
  RebuildCharacters(state.session.buffers.buffer.bytes(), rowAddress, row);
  ui.setHexCell(view.editRow, view.editColumn, shown);
  ui.setHexCell(view.editRow, kCharacterColumn, row.cell(kCharacterColumn));
}

void CancelCellEdit(AppState& state) {
  state.view.editing = false;
}

}  // namespace chipbench
