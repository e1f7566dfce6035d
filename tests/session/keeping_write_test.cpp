// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/discovery.h"
#include "chipbench/session/keeping_write.h"
#include "tests/support/descriptor_image.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

// Runs RunKeepingWrite on an emulated programmer with a W25Q64 and compares the chip's memory, the
// outcome and the messages with what each case expects. A test builds a Bench, fills the chip's
// memory and calls run(), which turns the keep text into a KeepList and records messages and pass
// labels. After a write the memory must equal the file, with the kept ranges from the old contents
// and 0xFF past the file's end; a run that stops early must leave it unchanged. The Bench finds
// the programmer before it selects the chip, and the memory has to be filled before run().
constexpr std::uint32_t kChip = 8 * 1024 * 1024;  // the W25Q64
constexpr MacAddress kBoardMac{0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2};
// Differs from the board's address in all six bytes, so a change of address is plain to see.
constexpr MacAddress kVendorMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Searches only the last family, by display name, and throws when nothing matches, so a renamed
// catalogue entry stops the test instead of selecting another chip.
ChipLocation W25Q64() {
  const auto chips = familyChips(kFamilyCount - 1);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    if (displayName(chips[i]) == "W25Q64") return {kFamilyCount - 1, static_cast<int>(i)};
  }
  throw std::logic_error("W25Q64 is not in the catalogue");
}

std::vector<std::uint8_t> BoardImage(const MacAddress& mac, std::uint8_t fill) {
  // The qualified name calls the support helper of the same name; without it the function would
  // not reach that helper.
  return testing::BoardImage(kChip, mac, fill);
}

// Byte i is i * 7 + seed modulo 256, so seed 9 starts 9, 16, 23. Patterns with different seeds
// differ at each offset (seeds 9 and 1 by 8), which shows at once whether a byte came from the
// chip or the file. The sequence repeats after 256 bytes.
std::vector<std::uint8_t> Pattern(std::uint32_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return bytes;
}

// One emulated programmer with a session on it. The backend is only referenced, since
// installEmulator hands out a reference; the session, the scratch folder and the recorded messages
// belong to the Bench.
struct Bench {
  explicit Bench(const std::string& setting) : backend(testsupport::installEmulator(setting)) {
    discoverProgrammer(session.programmer, [](DiscoveryMessage, const IdentityReply&) {});
    // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion returns from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(session.selectChip(W25Q64()));
  }
  ~Bench() { std::ignore = d2xx::close(session.programmer.deviceHandle); }

  // Gives the emulator's own memory, so assigning to it changes what the next read returns. The
  // tests assign images of the full kChip bytes.
  std::vector<std::uint8_t>& chip() { return backend.programmer(0)->memory(); }

  KeepingOutcome run(std::vector<std::uint8_t> image, const std::string& keep, bool rest,
                     bool answer = true) {
    KeepList list;
    // The parse result is dereferenced at once, so a non-empty keep must be text that parses. An
    // empty one leaves the list without ranges, and only the rest flag counts.
    if (!keep.empty()) list = *ParseKeepList(keep).list;
    list.rest = rest;
    // Plain messages and questions go into the same list in the order they come, and each question
    // gets the same answer. The hooks point into this Bench, so they must not outlive it.
    const OperationHooks hooks{[this](const Message& m) { told.push_back(m); },
                               [this, answer](const Message& m) {
                                 told.push_back(m);
                                 return answer;
                               },
                               [this](TextKey label) { passes.push_back(label); }, &progress};
    return RunKeepingWrite(session, {std::move(image), list}, hooks, home.path());
  }
  // Judges by the pass labels and not by the outcome, so a write that started is noticed even if
  // the outcome denies it.
  [[nodiscard]] bool programmed() const {
    return std::find(passes.begin(), passes.end(), TextKey::PROGRESS_PROGRAM) != passes.end();
  }

  emu::EmulatedBackend& backend;
  Session session;
  NoProgress progress;
  testsupport::ScratchFolder home;
  std::vector<Message> told;
  std::vector<TextKey> passes;
};

TEST(KeepingWrite, KeepsWhatItIsToldAndWritesTheRest) {
  const std::vector<std::uint8_t> board = BoardImage(kBoardMac, 0x11);
  const std::vector<std::uint8_t> vendor = BoardImage(kVendorMac, 0x22);
  const std::vector<std::uint8_t> half = Pattern(kChip / 2, 3);
  const struct {
    const char* name;
    std::vector<std::uint8_t> chip;
    std::vector<std::uint8_t> file;
    const char* keep;
    bool rest;
    // The ranges in address order, each with the text that asked for it. The last case names the
    // higher range first, so sorting must keep range and text together; 0x7F0000+64K ends at
    // 0x7FFFFF, the chip's last byte.
    std::vector<KeptRange> kept;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fromChip;  // ranges the chip keeps
  } cases[] = {
      {"the rest past a shorter file",
       Pattern(kChip, 9),
       half,
       "",
       true,
       {{{kChip / 2, kChip - 1}, "rest"}},
       {{kChip / 2, kChip - 1}}},
      {"the board's GbE region by name",
       board,
       vendor,
       "gbe",
       false,
       {{{0x1000, 0x2FFF}, "gbe"}},
       {{0x1000, 0x2FFF}}},
      {"a range and a size, in any order",
       Pattern(kChip, 9),
       Pattern(kChip, 1),
       "0x7F0000+64K, 0x100-0x1FF",
       false,
       {{{0x100, 0x1FF}, "0x100-0x1FF"}, {{0x7F0000, 0x7FFFFF}, "0x7F0000+64K"}},
       {{0x100, 0x1FF}, {0x7F0000, 0x7FFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench("chip=W25Q64");
    bench.chip() = c.chip;
    const KeepingOutcome outcome = bench.run(c.file, c.keep, c.rest);
    ASSERT_TRUE(outcome.programmed);
    EXPECT_TRUE(bench.session.comparison.same());
    EXPECT_EQ(outcome.plan.kept.size(), c.kept.size());
    // The size check above does not stop the test, so both sizes bound the loop and a missing
    // range is not read.
    for (std::size_t i = 0; i < c.kept.size() && i < outcome.plan.kept.size(); ++i) {
      EXPECT_EQ(outcome.plan.kept[i].range, c.kept[i].range);
      EXPECT_EQ(outcome.plan.kept[i].source, c.kept[i].source);
    }
    // What the chip holds now: the file, but the kept ranges as they were; padding past the
    // file's end where nothing keeps it.
    std::vector<std::uint8_t> expected = c.file;
    // Only the half-size file grows here, and the range kept from the chip then covers all of its
    // padding.
    expected.resize(kChip, 0xFF);
    for (const auto& [from, to] : c.fromChip) {
      // The upper bound is inclusive, hence the + 1: 0x100 to 0x1FF copies 256 bytes.
      std::copy(c.chip.begin() + from, c.chip.begin() + to + 1, expected.begin() + from);
    }
    EXPECT_TRUE(bench.chip() == expected);
    // The question listed the changes before anything was written.
    ASSERT_FALSE(bench.told.empty());
    EXPECT_TRUE(std::any_of(bench.told.begin(), bench.told.end(),
                            [](const Message& m) { return m.key == TextKey::MSG_KEEP_CHANGES; }));
    // The chip's first read is kept to restore from.
    ASSERT_TRUE(outcome.firstRead.kept);
    EXPECT_TRUE(std::filesystem::exists(outcome.firstRead.path));
  }
}

TEST(KeepingWrite, WritesNothingWhenItMustNot) {
  const std::vector<std::uint8_t> chip = Pattern(kChip, 9);
  std::vector<std::uint8_t> same = chip;
  std::fill(same.begin() + 0x7F0000, same.end(), 0x00);  // differs only where it is kept
  // Ways for a run to end without writing. 0x7F0000+128K would end at 0x810000, past the 0x800000
  // bytes of the chip, and 0x1800+4K begins inside 0x1000-0x1FFF. An empty problem means that the
  // plan was not refused.
  const struct {
    const char* name;
    const char* setting;
    std::vector<std::uint8_t> file;
    const char* keep;
    bool answer;
    TextKey said;
    std::optional<KeepProblem> problem;
    bool readsDiffer;
    bool alreadyOnChip;
  } cases[] = {
      {"the chip already holds the merged image",
       "chip=W25Q64",
       same,
       "0x7F0000-0x7FFFFF",
       true,
       TextKey::MSG_ALREADY_ON_CHIP,
       {},
       false,
       true},
      {"a region name without a descriptor on the chip", "chip=W25Q64", Pattern(kChip, 1), "gbe",
       true, TextKey::MSG_KEEP_REFUSED, KeepProblem::NoDescriptor, false, false},
      {"a range past the chip's end", "chip=W25Q64", Pattern(kChip, 1), "0x7F0000+128K", true,
       TextKey::MSG_KEEP_REFUSED, KeepProblem::PastEnd, false, false},
      {"ranges that overlap", "chip=W25Q64", Pattern(kChip, 1), "0x1000-0x1FFF,0x1800+4K", true,
       TextKey::MSG_KEEP_REFUSED, KeepProblem::Overlap, false, false},
      {"the changes declined",
       "chip=W25Q64",
       Pattern(kChip, 1),
       "0x0+4K",
       false,
       TextKey::MSG_KEEP_CHANGES,
       {},
       false,
       false},
      {"reads that differ",
       "chip=W25Q64,flaky=3,seed=5",
       Pattern(kChip, 1),
       "0x0+4K",
       true,
       TextKey::MSG_KEEP_READS_DIFFER,
       {},
       true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(c.setting);
    bench.chip() = chip;
    const KeepingOutcome outcome = bench.run(c.file, c.keep, false, c.answer);
    EXPECT_FALSE(bench.programmed());
    EXPECT_FALSE(outcome.programmed);
    EXPECT_TRUE(bench.chip() == chip);
    ASSERT_FALSE(bench.told.empty());
    // The last message is the one that counts. When the changes are declined it is the question
    // itself, so nothing may be told after the answer.
    EXPECT_EQ(bench.told.back().key, c.said);
    // Reduces the refusal to its problem, or to nullopt without one, so that both kinds of case
    // compare in one line.
    EXPECT_EQ(outcome.plan.refused ? std::optional(outcome.plan.refused->problem) : std::nullopt,
              c.problem);
    EXPECT_EQ(outcome.readsDiffer, c.readsDiffer);
    EXPECT_EQ(outcome.alreadyOnChip, c.alreadyOnChip);
  }
}

TEST(KeepingWrite, AFailedVerifySaysWhereTheFirstReadIsKept) {
  Bench bench("chip=W25Q64,fault=corrupt:20");
  bench.chip() = Pattern(kChip, 9);
  const KeepingOutcome outcome = bench.run(Pattern(kChip / 2, 1), "", true);
  // The outcome counts as programmed although the comparison fails: the flag says that the write
  // was done, not that the chip verified.
  ASSERT_TRUE(outcome.programmed);
  EXPECT_FALSE(bench.session.comparison.same());
  ASSERT_TRUE(outcome.firstRead.kept);
  const Message& last = bench.told.back();
  EXPECT_EQ(last.key, TextKey::MSG_PROGRAM_VERIFY_FAILED);
  EXPECT_NE(last.text.find(outcome.firstRead.path.string()), std::string::npos);
}

TEST(KeepingWrite, TheChangesNameTheirRegionAndTheMac) {
  Bench bench("chip=W25Q64");
  bench.chip() = BoardImage(kBoardMac, 0x11);
  // The kept range begins just past the GbE region, which ends at 0x2FFF, so the board's address
  // is overwritten and the question has to show it.
  const KeepingOutcome outcome = bench.run(BoardImage(kVendorMac, 0x22), "0x3000-0x3FFF", false);
  ASSERT_TRUE(outcome.programmed);
  const Message& question =
      *std::find_if(bench.told.begin(), bench.told.end(),
                    [](const Message& m) { return m.key == TextKey::MSG_KEEP_CHANGES; });
  EXPECT_NE(question.text.find("00:1E:06:45:3A:B2 → FF:FF:FF:FF:FF:FF"), std::string::npos);
  std::vector<std::string> regions;
  for (const ChipChange& change : outcome.plan.merge.changes) regions.push_back(change.region);
  // The whole list is compared, so an extra region or another order fails as well.
  EXPECT_EQ(regions, (std::vector<std::string>{"gbe", "bios"}));
}

}  // namespace
}  // namespace chipbench
