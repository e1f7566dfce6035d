// SPDX-License-Identifier: GPL-3.0-or-later
// The Recent reads dialog's behaviour: the kept copies of chip reads, newest first; the one
// chosen opens into the buffer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

struct RecentReadsTexts {
  std::string caption;
  std::string timeHeader;
  std::string chipHeader;
  std::string sizeHeader;
  std::string crcHeader;
  std::string sha256Header;
  std::string checkHeader;
  std::string open;
  std::string cancel;
  std::string empty;   // shown instead of the list when there are no copies
  std::string folder;  // where the copies are, for the line under the list
};

// One line of the list, as shown.
struct RecentReadRow {
  std::string time;
  std::string chip;
  std::string size;
  std::string crc;
  std::string sha256;      // its first digits, "" for a copy kept without a checksum file
  std::string sha256Full;  // all 64, for a tooltip
  std::string check;       // whether a second read pass confirmed it, in words
  bool confirmed = false;  // read again and found the same
};

class RecentReadsDialog {
 public:
  RecentReadsDialog(AppState& state, UiPort& ui);

  // In the language current when the dialog opens.
  [[nodiscard]] RecentReadsTexts texts() const;
  [[nodiscard]] const std::vector<RecentReadRow>& rows() const { return rows_; }
  // Open on a row: loads that copy into the buffer as one undoable step and returns true, so
  // the dialog closes; or says why not and returns false.
  [[nodiscard]] bool open(std::size_t row);

 private:
  AppState& state_;
  UiPort& ui_;
  std::vector<std::string> paths_;
  std::vector<RecentReadRow> rows_;
};

}  // namespace chipbench
