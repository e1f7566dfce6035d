// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/d2xx/usb_ids.h"

namespace {

using d2xx::UsbId;

// Checks the parser of comma-separated VID:PID lists against a table: a text gives its whole list
// or no value, so the trailing comma in "0403:6001," loses the good pair as well.
struct IdsCase {
  const char* text;
  std::optional<std::vector<UsbId>> ids;
};

const IdsCase kIds[] = {
    {"0403:6001", std::vector<UsbId>{{0x0403, 0x6001}}},
    {"0403:6001,1209:abCD", std::vector<UsbId>{{0x0403, 0x6001}, {0x1209, 0xABCD}}},
    {"", std::nullopt},
    {"0403", std::nullopt},
    {"0403:", std::nullopt},
    {"0403:6001,", std::nullopt},
    {"04030:6001", std::nullopt},
    {"0403:60g1", std::nullopt},
    {"0403:6001;0403:6010", std::nullopt},
};

TEST(UsbIds, ParsesHexPairsAndRefusesAnythingElse) {
  for (const IdsCase& c : kIds) EXPECT_EQ(d2xx::parseUsbIds(c.text), c.ids) << c.text;
}

// Only the first pair is compared; entries behind it are free to change.
TEST(UsbIds, TheBuiltInListIsFtdisOwn) {
  EXPECT_EQ(d2xx::builtInUsbIds().front(), (UsbId{0x0403, 0x6001}));
}

}  // namespace
