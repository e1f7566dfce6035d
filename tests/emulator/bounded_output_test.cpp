// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever the host sends, and whatever the settings ask for, an emulated device keeps only a
// bounded amount of reply data for the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/frame_codec.h"
#include "emulator/config.h"
#include "emulator/device.h"
#include "emulator/emulated_backend.h"

namespace emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes requests(std::size_t count, std::uint8_t command, std::uint8_t position,
               const Bytes& trailer) {
  const auto frame = chipbench::escapeFrame(chipbench::buildFrame(command, position));
  Bytes bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.insert(bytes.end(), frame.view().begin(), frame.view().end());
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  }
  return bytes;
}

struct Case {
  const char* what;
  const char* setting;
  Bytes written;       // in one write
  std::size_t answer;  // the size of one whole answer
};

class BoundedOutput : public testing::TestWithParam<Case> {};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

// Every request the room allows is answered whole; those after it are dropped.
TEST_P(BoundedOutput, KeepsWholeAnswersUpToTheLimit) {
  const Case& c = GetParam();
  std::string error;
  EmulatedBackend backend(*parseConfig(c.setting, error));
  d2xx::Handle handle = 0;
  ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
  std::uint32_t written = 0;
  ASSERT_EQ(backend.write(handle, c.written.data(), static_cast<std::uint32_t>(c.written.size()),
                          written),
            d2xx::kOk);
  const std::size_t queued = backend.device(0).queued();
  EXPECT_LE(queued, kOutputLimit);
  EXPECT_GT(queued, kOutputLimit - c.answer);
  EXPECT_EQ(queued % c.answer, 0U);
}

const std::uint32_t kLargestChip = chipbench::maxChipSize();
// 16 MiB in 256-byte pages, little-endian.
const Bytes kLargestChipPages{0x00, 0x00, 0x01, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Floods, BoundedOutput,
    testing::Values(Case{"64 reads of the largest chip for an empty socket", "chip=W25Q128",
                         requests(64, 0x05, 'B', kLargestChipPages), kLargestChip},
                    Case{"64 reads of the largest chip", "chip=W25Q128,fill=pattern",
                         requests(64, 0x05, 'A', kLargestChipPages), kLargestChip},
                    Case{"erases of 65535 ticks", "chip=W25Q64",
                         requests(300, 0x07, 'A', {0xFF, 0xFF}), 2 * 65535 + 2},
                    Case{"greetings of 1024 bytes", "devices=bootloader,fault=greeting:1024",
                         Bytes(40000, 'b'), 1024}));

TEST(BoundedOutput, AReadBeyondTheLargestChipIsNotAnswered) {
  std::string error;
  EmulatedBackend backend(*parseConfig("chip=W25Q128", error));
  d2xx::Handle handle = 0;
  ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
  const Bytes request = requests(1, 0x05, 'A', {0x01, 0x00, 0x01, 0x00});
  std::uint32_t written = 0;
  ASSERT_EQ(
      backend.write(handle, request.data(), static_cast<std::uint32_t>(request.size()), written),
      d2xx::kOk);
  EXPECT_EQ(backend.device(0).queued(), 0U);
}

}  // namespace
}  // namespace emu
