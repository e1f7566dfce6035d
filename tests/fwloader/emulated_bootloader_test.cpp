// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "emulator/bootloader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

emu::Config configWith(std::string_view setting) {
  std::string error;
  auto config = emu::parseConfig(setting, error);
  EXPECT_TRUE(config) << error;
  return config.value_or(emu::Config{});
}

Bytes replies(emu::Bootloader& loader) {
  Bytes out(loader.queued());
  out.resize(loader.take(out.data(), out.size()));
  return out;
}

Bytes packet(std::uint16_t address, const Bytes& data) {
  Bytes bytes{'w', 'f', static_cast<std::uint8_t>(data.size() / 2),
              static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

Bytes pattern(std::size_t length) {
  Bytes data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(0xC3 + 5 * i);
  return data;
}

struct PacketCase {
  const char* name;
  std::uint16_t address;
  std::size_t length;
  bool accepted;
};

void PrintTo(const PacketCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderEmulatedBootloaderPacket : public testing::TestWithParam<PacketCase> {};

TEST_P(FwloaderEmulatedBootloaderPacket, WritesOnlyPacketsInsideOnePageOfTheFlash) {
  emu::Bootloader loader(emu::Config{});
  loader.receive(Bytes{'e'});
  ASSERT_EQ(replies(loader), Bytes{'o'});

  const Bytes data = pattern(GetParam().length);
  loader.receive(packet(GetParam().address, data));
  EXPECT_EQ(replies(loader), GetParam().accepted ? Bytes{'o'} : Bytes{});

  const auto& flash = loader.flash();
  for (std::size_t i = 0; i < data.size(); ++i) {
    const std::size_t at = GetParam().address + i;
    if (at >= flash.size()) break;
    EXPECT_EQ(flash[at], GetParam().accepted ? data[i] : 0xFF) << "address " << at;
  }
}

INSTANTIATE_TEST_SUITE_P(Packets, FwloaderEmulatedBootloaderPacket,
                         testing::Values(PacketCase{"WholePage", 0x0080, 128, true},
                                         PacketCase{"EndOfPage", 0x0070, 16, true},
                                         PacketCase{"CrossingAPage", 0x0078, 16, false},
                                         PacketCase{"EndingAtFlashEnd", 0x3BF0, 16, true},
                                         PacketCase{"BeyondFlash", 0x3C00, 2, false},
                                         PacketCase{"LongerThanAPage", 0x0000, 130, false}),
                         [](const testing::TestParamInfo<PacketCase>& p) { return p.param.name; });

TEST(FwloaderEmulatedBootloader, VerificationByteIsTheSumOfTheFlash) {
  emu::Bootloader loader(emu::Config{});
  loader.receive(Bytes{'e', 't', 'f'});
  // 0x3C00 bytes of 0xFF sum to 0 in eight bits.
  EXPECT_EQ(replies(loader), (Bytes{'o', 0x00}));
  loader.receive(packet(0x0000, {0x12, 0x34}));
  loader.receive(Bytes{'t', 'f'});
  // Two bytes of 0xFF replaced by 0x12 and 0x34: 0 - 0x1FE + 0x46.
  EXPECT_EQ(replies(loader), (Bytes{'o', 0x48}));
}

TEST(FwloaderEmulatedBootloader, ProgrammingWithoutEraseOnlyClearsBits) {
  emu::Bootloader loader(emu::Config{});
  loader.receive(Bytes{'e'});
  loader.receive(packet(0x0100, {0xF0, 0x0F}));
  loader.receive(packet(0x0100, {0x3C, 0x3C}));
  EXPECT_EQ(replies(loader), (Bytes{'o', 'o', 'o'}));
  EXPECT_EQ(loader.flash()[0x100], 0x30);
  EXPECT_EQ(loader.flash()[0x101], 0x0C);
}

struct FaultCase {
  const char* name;
  const char* setting;
  Bytes sent;
  Bytes answered;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderEmulatedBootloaderFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FwloaderEmulatedBootloaderFault, AnswersAsTheFaultSays) {
  emu::Bootloader loader(configWith(GetParam().setting));
  loader.receive(GetParam().sent);
  EXPECT_EQ(replies(loader), GetParam().answered);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FwloaderEmulatedBootloaderFault,
    testing::Values(
        FaultCase{"AcknowledgesStop",
                  "fault=ackstop:1",
                  concat({{'e'}, packet(0, {1, 2}), packet(2, {3, 4}), {'t', 'f'}}),
                  {'o', 'o', 0x05}},
        FaultCase{"WrongVerificationByte", "fault=verifybyte:5A", {'e', 't', 'f'}, {'o', 0x5A}},
        FaultCase{"NothingAfterLeave", "", {'q', 'b', 'e', 't', 'f'}, {}}),
    [](const testing::TestParamInfo<FaultCase>& p) { return p.param.name; });

struct GreetingCase {
  const char* setting;
  std::size_t greetings;
  std::size_t length;
};

TEST(FwloaderEmulatedBootloader, GreetingLengthFollowsTheFault) {
  const GreetingCase cases[] = {
      {"", 1, 30}, {"fault=greeting:24", 1, 24}, {"fault=greeting:3@2", 2, 33}};
  for (const auto& c : cases) {
    emu::Bootloader loader(configWith(c.setting));
    loader.receive(Bytes(c.greetings, 'b'));
    const Bytes answer = replies(loader);
    EXPECT_EQ(answer.size(), c.length) << c.setting;
    // No acknowledge hides in it, should the host read less than was sent.
    EXPECT_EQ(std::count(answer.begin(), answer.end(), 'o'), 0) << c.setting;
  }
}

TEST(FwloaderEmulatedBootloader, LeaveFailFailsOnlyTheLeaveWrite) {
  emu::Bootloader loader(configWith("fault=leavefail"));
  EXPECT_FALSE(loader.acceptsWrite(Bytes{'q'}));
  EXPECT_TRUE(loader.acceptsWrite(Bytes{'e'}));
  EXPECT_TRUE(emu::Bootloader(emu::Config{}).acceptsWrite(Bytes{'q'}));
}

TEST(FwloaderEmulatedBootloader, SurvivesAnyByteSequence) {
  std::mt19937 random(7259);
  // Mostly command letters, so that every state is reached often.
  const Bytes alphabet{'b', 'e', 'w', 'f', 't', 'q', 'o', 0x00, 0x3B, 0x7F, 0x80, 0xFF};
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() * 2 - 1);
  for (int round = 0; round < 200; ++round) {
    emu::Bootloader loader(emu::Config{});
    for (int i = 0; i < 2000; ++i) {
      const std::size_t choice = pick(random);
      const auto byte =
          choice < alphabet.size() ? alphabet[choice] : static_cast<std::uint8_t>(random());
      loader.receive(Bytes{byte});
      if (i % 97 == 0) loader.discard(loader.queued());
      if (i % 131 == 0) loader.cyclePort();
    }
    EXPECT_EQ(loader.flash().size(), emu::kBootFlashSize);
    std::ignore = replies(loader);
  }
}

}  // namespace
