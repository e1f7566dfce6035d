// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Tests Find, Find Next and Find Previous on small images with byte strings at known addresses. A
// test places the bytes, queues FindFields in findEntries and dispatches the command. A hit shows
// up as the selection, the row marks and the status text, a miss as a "Not found" box. The
// selection left by one search is where the next one starts, so the order of commands matters.
struct Placed {
  std::uint32_t address;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> Bytes(std::string_view text) {
  // The braces pick the vector's iterator-range constructor, since the iterators cannot convert to
  // byte values. The text's length rules, so no closing NUL is added.
  return {text.begin(), text.end()};
}

// An erased 24C02 with a few byte strings placed in it.
void Place(Shell& shell, const std::vector<Placed>& placed) {
  // The chip has to be chosen first, because the copies below go into its image. They are not
  // bounds-checked: address plus length must stay within the 256 bytes, as the single byte at 0xFF
  // just does.
  shell.choose("24C02");
  for (const Placed& p : placed)
    std::copy(p.bytes.begin(), p.bytes.end(), shell.image() + p.address);
}

// HELLO and Hello differ only in case, so matchCase and the starting point decide which one is
// hit. The A5 sits on the last address with an erased FF at address 0, so "A5 FF" would match only
// if a match could run over the end of the chip.
const std::vector<Placed> kImage = {
    {0x20, Bytes("HELLO")},           {0x40, {0xDE, 0xAD, 0xBE, 0xEF}},
    {0x5E, {0x12, 0x34, 0x56, 0x78}},  // across the end of row 5
    {0x80, Bytes("Hello")},           {0xFF, {0xA5}},
};

struct Found {
  std::uint32_t first, last;
};

TEST(FindDialog, SelectsTheMatchAndSaysWhereInTheStatusBar) {
  using M = FindMode;
  const struct {
    const char* name;
    // A one-byte selection made before the search, which then starts just after it. With 0x20
    // selected, "hello" skips the match at 0x20 and lands on 0x80. With 0x41 selected, "DE AD"
    // runs to the end and comes round to 0x40. Left empty, the search starts at address 0.
    std::optional<std::uint32_t> selected;
    FindFields fields;
    std::optional<Found> found;
    const char* status;
  } cases[] = {
      {"hex", {}, {"DE AD BE EF", M::HexBytes, false}, Found{0x40, 0x43}, "Found at 0x00000040"},
      {"hex without blanks",
       {},
       {"deadbeef", M::HexBytes, false},
       Found{0x40, 0x43},
       "Found at 0x00000040"},
      {"wildcard", {}, {"DE ?? BE", M::HexBytes, false}, Found{0x40, 0x42}, "Found at 0x00000040"},
      {"text in any case", {}, {"hello", M::Text, false}, Found{0x20, 0x24}, "Found at 0x00000020"},
      {"text in its case", {}, {"Hello", M::Text, true}, Found{0x80, 0x84}, "Found at 0x00000080"},
      {"from the selection",
       0x20,
       {"hello", M::Text, false},
       Found{0x80, 0x84},
       "Found at 0x00000080"},
      {"across a row end",
       {},
       {"12 34 56 78", M::HexBytes, false},
       Found{0x5E, 0x61},
       "Found at 0x0000005E"},
      {"the last byte", {}, {"A5", M::HexBytes, false}, Found{0xFF, 0xFF}, "Found at 0x000000FF"},
      {"wrapped",
       0x41,
       {"DE AD", M::HexBytes, false},
       Found{0x40, 0x41},
       "Found at 0x00000040 (the search went on from the other end)"},
      {"the selected match again, wrapped",
       0x80,
       {"Hello", M::Text, true},
       Found{0x80, 0x84},
       "Found at 0x00000080 (the search went on from the other end)"},
      {"not in its case", {}, {"hello", M::Text, true}, {}, ""},
      {"past the last byte", {}, {"A5 FF", M::HexBytes, false}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    Place(shell, kImage);
    if (c.selected) SelectBytes(shell.state, shell.ui, {*c.selected, *c.selected}, Reveal::Minimal);
    shell.ui.findEntries = {c.fields};
    OnCommand(shell.state, shell.ui, CommandId::Find);
    EXPECT_TRUE(shell.ui.findEntries.empty());
    EXPECT_EQ(shell.ui.status[StatusPart::Message], c.status);
    if (!c.found) {
      ASSERT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Not found"});
      EXPECT_EQ(shell.ui.messages[0].box, BoxKind::Information);
      // A miss has no range to compare, and reading c.found below would be invalid.
      continue;
    }
    EXPECT_TRUE(shell.ui.messages.empty());
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->first(), c.found->first);
    EXPECT_EQ(shell.state.edit.selection->last(), c.found->last);
    // Every matched byte is marked in its row.
    for (std::uint32_t a = c.found->first; a <= c.found->last; ++a) {
      // The marks are indexed by shown row. Address / kBytesPerRow works as that index because the
      // 16 rows of a 24C02 fit on one page, so the top row stays 0. The match 0x5E to 0x61 needs
      // bits 14 and 15 in row 5 and bits 0 and 1 in row 6.
      const HexRowMarks& row = shell.ui.marks.at(a / kBytesPerRow);
      EXPECT_TRUE(row.selected >> (a % kBytesPerRow) & 1U) << a;
    }
  }
}

TEST(FindDialog, AMalformedPatternSaysWhyAndTheDialogStaysOpen) {
  using M = FindMode;
  const struct {
    FindFields fields;
    const char* message;
  } cases[] = {
      {{"", M::HexBytes, false}, "Type the bytes or the text to find."},
      {{"", M::Text, true}, "Type the bytes or the text to find."},
      {{"DE AG", M::HexBytes, false}, "Only hex digits, ?? and blanks can be used."},
      {{"DE A", M::HexBytes, false}, "Each byte takes two hex digits."},
      {{"DE ?A", M::HexBytes, false}, "?? stands for a whole byte; a single ? cannot be used."},
      {{"?? ??", M::HexBytes, false}, "The pattern needs at least one byte other than ??."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields.pattern);
    Shell shell;
    Place(shell, kImage);
    shell.ui.findEntries = {c.fields, {"EF", M::HexBytes, false}};
    OnCommand(shell.state, shell.ui, CommandId::Find);
    ASSERT_EQ(shell.ui.messageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(shell.ui.messages[0].box, BoxKind::Error);
    // The second entry was searched: the dialog stayed open after the first.
    EXPECT_TRUE(shell.ui.findEntries.empty());
    ASSERT_TRUE(shell.state.edit.selection);
    // EF occurs once in kImage, as the fourth byte of the string at 0x40, so 0x43 can only come
    // from the second entry.
    EXPECT_EQ(shell.state.edit.selection->first(), 0x43U);
  }
}

TEST(FindDialog, NotFoundKeepsThePatternForFindNextAndTheFieldsForNextTime) {
  Shell shell;
  Place(shell, kImage);
  EXPECT_FALSE(shell.ui.enabled(CommandId::FindNext));
  const FindFields fields{"abc", FindMode::Text, true};
  shell.ui.findEntries = {fields};
  OnCommand(shell.state, shell.ui, CommandId::Find);
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"Not found"});
  // A pattern that matched nothing still counts as the last one searched for, so both repeat
  // commands become available.
  EXPECT_TRUE(shell.ui.enabled(CommandId::FindNext));
  EXPECT_TRUE(shell.ui.enabled(CommandId::FindPrevious));
  OnCommand(shell.state, shell.ui, CommandId::FindNext);
  // Find Next repeats the search without a dialog: one more message here, while findInitialFields
  // below still counts just the two Find commands.
  EXPECT_EQ(shell.ui.messages.size(), 2U);

  OnCommand(shell.state, shell.ui, CommandId::Find);  // opened again, then cancelled
  ASSERT_EQ(shell.ui.findInitialFields.size(), 2U);
  EXPECT_EQ(shell.ui.findInitialFields[0].pattern, "");
  EXPECT_EQ(shell.ui.findInitialFields[0].mode, FindMode::HexBytes);
  EXPECT_EQ(shell.ui.findInitialFields[1].pattern, "abc");
  EXPECT_EQ(shell.ui.findInitialFields[1].mode, FindMode::Text);
  EXPECT_TRUE(shell.ui.findInitialFields[1].matchCase);
  EXPECT_EQ(shell.ui.findDialogs[0].caption, "Find");
  EXPECT_EQ(shell.ui.findDialogs[0].find, "Find next");
}

TEST(FindAgain, F3AndShiftF3WalkTheMatchesFromTheSelectionAndWrapOnce) {
  const std::vector<Placed> image = {
      {0x10, {0xAA, 0x55}}, {0x30, {0xAA, 0x55}}, {0x50, {0xAA, 0x55}}};
  // The steps share one shell, and each starts from the selection the step before it left. From
  // 0x10, Next gives 0x30, 0x50, then 0x10 by wrapping; Previous then wraps back to 0x50.
  // Reordering the rows changes the expected addresses.
  const struct {
    bool clearFirst;  // the selection goes before the command
    CommandId command;
    std::uint32_t first;
    bool wrapped;
  } steps[] = {
      {false, CommandId::FindNext, 0x30, false},     {false, CommandId::FindNext, 0x50, false},
      {false, CommandId::FindNext, 0x10, true},      {false, CommandId::FindPrevious, 0x50, true},
      {false, CommandId::FindPrevious, 0x30, false}, {false, CommandId::FindPrevious, 0x10, false},
      {true, CommandId::FindPrevious, 0x50, false},  {true, CommandId::FindNext, 0x10, false},
  };
  Shell shell;
  Place(shell, image);
  shell.ui.findEntries = {{"AA 55", FindMode::HexBytes, false}};
  OnCommand(shell.state, shell.ui, CommandId::Find);
  ASSERT_TRUE(shell.state.edit.selection);
  ASSERT_EQ(shell.state.edit.selection->first(), 0x10U);
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.command));
    // With nothing selected, Previous starts from the end of the chip and Next from its beginning,
    // so 0x50 and 0x10 are reached without a wrap.
    if (step.clearFirst) ClearSelection(shell.state, shell.ui);
    OnCommand(shell.state, shell.ui, step.command);
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->first(), step.first);
    EXPECT_EQ(shell.state.edit.selection->length(), 2U);
    EXPECT_EQ(shell.ui.status[StatusPart::Message].find("other end") != std::string::npos,
              step.wrapped);
  }
  EXPECT_TRUE(shell.ui.messages.empty());
}

TEST(FindAgain, TheMatchsRowGoesToTheTopWhereTheScrollRangeAllows) {
  const struct {
    std::uint32_t address;
    // The 24C512 has 4096 rows and 19 are shown, so the highest top row is 4077. Address 0xFFF8 is
    // in row 4095 and is held to that limit, while 0x1000 gets its own row, 0x100.
    std::uint32_t top;
  } cases[] = {{0x1000, 0x100}, {0xFFF8, 4077}, {0x0005, 0}};
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C512");
    shell.image()[c.address] = 0x3C;
    shell.ui.findEntries = {{"3C", FindMode::HexBytes, false}};
    OnCommand(shell.state, shell.ui, CommandId::Find);
    EXPECT_EQ(shell.ui.scrollBar.position, c.top) << c.address;
    // Row 4095 under top row 4077 is shown row 18, the last on the page. Were the top row past the
    // match, the unsigned difference would wrap to a huge number and the assertion below would
    // stop the test before indexing.
    const std::uint32_t shownRow = c.address / kBytesPerRow - c.top;
    ASSERT_LT(shownRow, shell.ui.marks.size());
    EXPECT_EQ(shell.ui.marks[shownRow].selected, 1U << (c.address % kBytesPerRow)) << c.address;
  }
}

}  // namespace
}  // namespace chipbench
