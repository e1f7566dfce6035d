// SPDX-License-Identifier: GPL-3.0-or-later
// The next serial number on disk: stored before it is handed out, never handed out twice.
#include "chipbench/production/serial_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

// Checks the counter file behind SerialState by reserving numbers and reading back what is on
// disk. The file holds the next free number, so reopening it continues the sequence, and the
// field's start matters only when it is higher. Further tests cover the end of a format's range,
// an unreadable file, reservations from several threads and the file name built from chip and
// field.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), {}};
}

TEST(SerialState, EachNumberIsStoredAsSpentBeforeItIsHandedOut) {
  const testsupport::ScratchFolder folder;
  // The serials subfolder is not created by the test, so the state has to create it.
  const auto path = folder.path() / "serials" / "W25Q64";
  const SerialField field{0, SerialFormat::Dec8, 100, 5};
  std::string error;
  {
    auto state = SerialState::Open(path, field, error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(state->Reserve(error), 100U);
    EXPECT_EQ(FileText(path), "105\n");
    EXPECT_EQ(state->Reserve(error), 105U);
  }
  // A run started again goes on; a START above the stored number skips ahead.
  EXPECT_EQ(SerialState::Open(path, field, error)->Reserve(error), 110U);
  // The file holds 115 by now, so a start of 500 wins and 505 is stored. The next open has a start
  // of 100 and goes on from the stored 505.
  EXPECT_EQ(SerialState::Open(path, {0, SerialFormat::Dec8, 500, 5}, error)->Reserve(error), 500U);
  EXPECT_EQ(SerialState::Open(path, field, error)->Reserve(error), 505U);
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".new"));
}

TEST(SerialState, TheNumbersEndWhereTheFormatEnds) {
  const testsupport::ScratchFolder folder;
  std::string error;
  auto state =
      SerialState::Open(folder.path() / "n", {0, SerialFormat::Dec8, 99'999'998, 1}, error);
  EXPECT_EQ(state->Reserve(error), 99'999'998U);
  EXPECT_EQ(state->Reserve(error), 99'999'999U);
  // Eight decimal digits end at 99,999,999. Past that the call gives no number, and its error
  // names the format.
  EXPECT_FALSE(state->Reserve(error));
  EXPECT_NE(error.find("dec8"), std::string::npos);
}

TEST(SerialState, AFileThatHoldsNoNumberIsRefused) {
  const testsupport::ScratchFolder folder;
  std::ofstream(folder.path() / "bad") << "twelve\n";
  std::string error;
  // Falling back to the field's start instead could hand out numbers that were already used.
  EXPECT_FALSE(SerialState::Open(folder.path() / "bad", {}, error));
  EXPECT_FALSE(error.empty());
}

TEST(SerialState, SeveralThreadsGetDistinctNumbers) {
  const testsupport::ScratchFolder folder;
  std::string error;
  auto state = SerialState::Open(folder.path() / "n", {0, SerialFormat::Le32, 1, 1}, error);
  std::vector<std::vector<std::uint64_t>> got(4);
  std::vector<std::thread> threads;
  for (auto& numbers : got) {
    // All threads share one state, so Reserve itself must keep them apart. Each thread has its own
    // result vector and error text, which therefore need no lock.
    threads.emplace_back([&state, &numbers] {
      std::string threadError;
      for (int i = 0; i < 10; ++i) numbers.push_back(*state->Reserve(threadError));
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::uint64_t> all;
  for (const auto& numbers : got) all.insert(numbers.begin(), numbers.end());
  EXPECT_EQ(all.size(), 40U);
  // Forty reservations from 1 in steps of 1 use exactly 1 to 40, so 41 on disk means that none was
  // skipped.
  EXPECT_EQ(FileText(folder.path() / "n"), "41\n");
}

TEST(SerialState, TheNameComesFromTheChipAndTheField) {
  EXPECT_EQ(SerialStateName("W25Q64", {0x1000, SerialFormat::Mac, 0, 1}), "W25Q64-0x00001000-mac");
  // Each space, bracket and slash becomes an underscore, so a slash in a chip name cannot turn
  // into a folder.
  EXPECT_EQ(SerialStateName("AT24C02 (x8)/a", {0, SerialFormat::Dec8, 0, 1}),
            "AT24C02__x8__a-0x00000000-dec8");
}

}  // namespace
}  // namespace chipbench
