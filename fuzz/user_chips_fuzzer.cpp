// SPDX-License-Identifier: GPL-3.0-or-later
// A chips file of any content: read without a crash, every problem within the file's lines,
// and every chip accepted written back as chips add writes it reads again as the same record;
// added after the file's last line, it leaves every other chip and problem as it was.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/user_chips/chips_file.h"
#include "chipbench/user_chips/chips_file_writer.h"
#include "fuzz/require.h"

namespace {

using chipbench::ChipOrigin;
using chipbench::ChipsFileRead;
using chipbench::UserChip;

// Compares the names, the family and the record's fields, but not the line, which differs when a
// chip is read back from a text of its own.
bool SameChip(const UserChip& a, const UserChip& b) {
  const chipbench::ChipRecord& x = a.record;
  const chipbench::ChipRecord& y = b.record;
  return a.name == b.name && a.family == b.family && x.name == y.name &&
         x.sizeLabel.view() == y.sizeLabel.view() && x.size == y.size && x.jedecId == y.jedecId &&
         x.shortId == y.shortId && x.eraseTicks == y.eraseTicks && x.chipType == y.chipType &&
         x.eraseLimit == y.eraseLimit && x.runsAt1V8 == y.runsAt1V8;
}

// Counts a last line without a line feed too: "a\nb" and "a\nb\n" both give 2, and empty text
// gives 0.
std::size_t LineCount(std::string_view text) {
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find('\n', at);
    at = end == std::string_view::npos ? text.size() : end + 1;
  }
  return lines;
}

// A name the text does not describe.
std::string NewName(const ChipsFileRead& read) {
  // The loop has no upper bound; it relies on a finite list of sections not taking every number.
  for (int n = 1;; ++n) {
    const std::string name = "FUZZ ADDED " + std::to_string(n);
    bool taken = false;
    for (const chipbench::ChipSection& section : read.sections) {
      // Names are compared in their comparable form, so one that differs only in ways this form
      // ignores also counts as taken.
      taken = taken || chipbench::comparableName(section.name) == chipbench::comparableName(name);
    }
    if (!taken) return name;
  }
}

}  // namespace

// Reads the text once, checks its problems, then takes each accepted chip through two trips:
// written alone and read back, and added to the whole text under a new name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ChipsFileRead read = chipbench::ReadChipsText(text, "chips.conf", ChipOrigin::UserFile);
  const std::size_t lines = LineCount(text);
  for (const chipbench::UserChipProblem& problem : read.problems) {
    // The lower bound is tested first, so a negative line never reaches the cast. Empty text has 0
    // lines, so any problem reported for it fails.
    fuzz::Require(problem.line >= 1 && static_cast<std::size_t>(problem.line) <= lines,
                  "a problem stands on a line of the file");
    fuzz::Require(!chipbench::UserChipProblemText(problem).empty(), "a problem has words");
  }
  for (const chipbench::CheckedChip& checked : read.chips) {
    const std::string written = chipbench::ChipSectionText(checked.entry);
    const ChipsFileRead again = chipbench::ReadChipsText(written, "new", ChipOrigin::UserFile);
    // Require aborts when the count is not 1, which is what makes chips[0] below valid.
    fuzz::Require(again.problems.empty() && again.chips.size() == 1,
                  "a chip accepted is accepted again as written");
    fuzz::Require(again.chips[0].entry == checked.entry, "it reads back as its entry");
    fuzz::Require(SameChip(again.chips[0].chip, checked.chip), "it reads back as its record");

    chipbench::UserChipEntry renamed = checked.entry;
    // The chip's own name is already in the text, so the copy takes a free one to stand as a
    // separate chip.
    renamed.name = NewName(read);
    const ChipsFileRead added = chipbench::ReadChipsText(chipbench::WithChipSection(text, renamed),
                                                         "chips.conf", ChipOrigin::UserFile);
    fuzz::Require(added.problems == read.problems, "a chip added changes no problem");
    // This has to come before the loop, which indexes the new list by positions in the old one.
    fuzz::Require(added.chips.size() == read.chips.size() + 1, "a chip added is one more chip");
    for (std::size_t i = 0; i < read.chips.size(); ++i) {
      // SameChip leaves the line out, so it is compared here: chips already in the text must not
      // move.
      fuzz::Require(SameChip(added.chips[i].chip, read.chips[i].chip) &&
                        added.chips[i].chip.line == read.chips[i].chip.line,
                    "every other chip stays as it was");
    }
    // The added chip is expected last, after all those read before.
    fuzz::Require(added.chips.back().entry == renamed, "the chip added reads back");
  }
  return 0;
}
