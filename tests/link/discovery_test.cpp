// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chipbench/link/discovery.h"
#include "tests/support/emulated_devices.h"

namespace chipbench {
namespace {

// Runs programmer discovery against sets of emulated devices and checks the resulting state, the
// message shown and which devices stay open. Each Case gives an emulator setting, the expected
// message and the index of the device kept. Being offline and keeping no device are separate
// outcomes: a programmer with the wrong firmware is kept open although the state is offline. A
// last test checks that the version text reaches both the callback and the state.
struct Case {
  const char* setting;
  std::optional<DiscoveryMessage> message;  // none: online
  int keptIndex;                            // -1: no device kept
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.setting;
}

class Discovery : public testing::TestWithParam<Case> {};

TEST_P(Discovery, EndsOnlineOrOfflineWithOneMessage) {
  const Case& c = GetParam();
  auto& emulator = testsupport::installEmulator(c.setting);
  ProgrammerState state;
  std::vector<DiscoveryMessage> shown;
  // Collects every message instead of the last one, so a second message would fail the comparison
  // below.
  discoverProgrammer(state, [&](DiscoveryMessage m, const IdentityReply&) { shown.push_back(m); });

  // Counts all devices present, including those that are no programmer or could not be opened.
  EXPECT_EQ(state.deviceCount, emulator.deviceCount());
  EXPECT_EQ(state.offline, c.message.has_value());
  if (c.message) {
    EXPECT_EQ(shown, std::vector<DiscoveryMessage>{*c.message});
  } else {
    EXPECT_TRUE(shown.empty());
  }
  EXPECT_EQ(state.deviceHandle != d2xx::kNoHandle, c.keptIndex >= 0);
  // Only the kept device stays open; every other one was closed at once.
  for (std::size_t i = 0; i < emulator.deviceCount(); ++i) {
    EXPECT_EQ(emulator.isOpen(i), static_cast<int>(i) == c.keptIndex) << "device " << i;
    // The link's 2 s from the open on; a resynchronisation's short reads in between only.
    if (emulator.calls(i).opens > 0) {
      const std::vector<std::uint32_t>& set = emulator.calls(i).readTimeouts;
      EXPECT_EQ(set.front(), 2000U) << "device " << i;
      EXPECT_EQ(set.back(), 2000U) << "device " << i;
    }
  }
}

// With several programmers the last one is kept: "programmer+programmer+other" gives index 1. With
// "silent@2" the device has already been chosen when it falls silent, so it stays open at index 0
// while the state is offline.
INSTANTIATE_TEST_SUITE_P(
    Devices, Discovery,
    testing::Values(Case{"devices=none", DiscoveryMessage::NoProgrammer, -1},
                    Case{"devices=other", DiscoveryMessage::NoResponse, -1},
                    Case{"devices=other+programmer", std::nullopt, 1},
                    Case{"devices=programmer+other", std::nullopt, 0},
                    Case{"devices=programmer+programmer", std::nullopt, 1},
                    Case{"devices=programmer+programmer+other", std::nullopt, 1},
                    Case{"firmware=141", std::nullopt, 0}, Case{"firmware=149", std::nullopt, 0},
                    Case{"firmware=139", DiscoveryMessage::Firmware, 0},
                    Case{"firmware=240", DiscoveryMessage::Firmware, 0},
                    Case{"fault=ident:Morva-7258", DiscoveryMessage::NoResponse, -1},
                    Case{"fault=short", DiscoveryMessage::NoResponse, -1},
                    // The kept device stops answering before the second identity query.
                    Case{"fault=silent@2", DiscoveryMessage::NoResponse, 0},
                    // Only an open the access rules refused changes the message.
                    Case{"fault=denied", DiscoveryMessage::AccessDenied, -1},
                    Case{"devices=other+programmer,fault=denied", DiscoveryMessage::AccessDenied,
                         -1},
                    Case{"fault=denied@2", std::nullopt, 0},
                    // Held by another program: in use, not silent.
                    Case{"busy", DiscoveryMessage::InUse, -1},
                    Case{"devices=other+programmer,busy", DiscoveryMessage::InUse, -1},
                    Case{"fault=unplug", DiscoveryMessage::NoResponse, -1}));

TEST(Discovery, FirmwareMessageCarriesTheInstalledVersion) {
  // The table above accepts 141 and 149; these two lie on either side of them.
  for (const char* firmware : {"139", "240"}) {
    testsupport::installEmulator(std::string("firmware=") + firmware);
    ProgrammerState state;
    std::string shownVersion;
    discoverProgrammer(state, [&](DiscoveryMessage, const IdentityReply& reply) {
      // The version starts at offset 13, after text such as "Morva-7259 fw". The text is copied
      // here because the reply is only passed by reference.
      shownVersion = std::string(reply.data() + 13, 3);
    });
    EXPECT_EQ(shownVersion, firmware);
    // Reads up to the terminating zero, so this also checks that nothing follows the three digits.
    EXPECT_EQ(std::string(state.identReply.data() + 13), firmware);
  }
}

}  // namespace
}  // namespace chipbench
