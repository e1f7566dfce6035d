// SPDX-License-Identifier: GPL-3.0-or-later
// A purge empties the bridge's buffers only: the emulated programmer goes on with the stream it
// was sending, as a real one does.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "chipbench/link/transport.h"
#include "emulator/bridge_timing.h"
#include "emulator/config.h"
#include "tests/support/emulated_devices.h"

namespace emu {
namespace {

// Where in the 8 MiB chip's pattern `bytes` sit, if they are a run of it. Runs that cross a
// page boundary are found at one place only.
std::optional<std::size_t> patternOffset(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  constexpr std::size_t kChip = 8 * 1024 * 1024;
  for (std::size_t at = from; at + bytes.size() <= kChip; ++at) {
    bool same = true;
    for (std::size_t i = 0; i < bytes.size() && same; ++i) {
      same = bytes[i] == fillByte(Fill::Pattern, at + i);
    }
    if (same) return at;
  }
  return std::nullopt;
}

struct PurgeCase {
  const char* setting;
  std::optional<std::size_t> resumesAt;  // nothing: somewhere later, by the clock
};

TEST(Purge, TheStreamGoesOnFromTheProgrammer) {
  for (const PurgeCase& c :
       {PurgeCase{"chip=W25Q64,fill=pattern", 100 + kTransmitBuffer},
        PurgeCase{"chip=W25Q64,fill=pattern,rate=1000000,latency=1", std::nullopt}}) {
    testsupport::installEmulator(c.setting);
    const d2xx::Handle handle = testsupport::openFirst();
    const std::array<std::uint8_t, 4> pages{0x00, 0x80, 0, 0};  // the whole 8 MiB
    ASSERT_TRUE(chipbench::sendRequest(handle, 0x05, 'A', pages));
    std::vector<std::uint8_t> first(100);
    std::uint32_t got = 0;
    ASSERT_EQ(d2xx::read(handle, first.data(), 100, got), d2xx::kOk);
    ASSERT_EQ(got, 100U);
    ASSERT_EQ(patternOffset(first, 0), 0U);
    ASSERT_EQ(d2xx::purge(handle, d2xx::kPurgeRxTx), d2xx::kOk);
    std::vector<std::uint8_t> after(320);
    ASSERT_EQ(d2xx::read(handle, after.data(), 320, got), d2xx::kOk);
    ASSERT_EQ(got, 320U) << c.setting;
    const std::optional<std::size_t> at = patternOffset(after, 100);
    ASSERT_TRUE(at) << c.setting;
    if (c.resumesAt) {
      EXPECT_EQ(*at, *c.resumesAt) << c.setting;
    }
    EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  }
}

}  // namespace
}  // namespace emu
