// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chipbench/link/frame_codec.h"
#include "emulator/config.h"
#include "emulator/emulated_backend.h"
#include "emulator/environment.h"
#include "emulator/programmer.h"
#include "tests/support/scoped_environment.h"

namespace emu {
namespace {

TEST(Config, EmptyTextGivesTheDefaults) {
  std::string error;
  const auto config = parseConfig("", error);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->devices, std::vector<DeviceKind>{DeviceKind::Programmer});
  EXPECT_EQ(config->firmware, "141");
  EXPECT_FALSE(config->fiveVolt);
  EXPECT_EQ(config->socket, 'A');
}

TEST(Config, ReadsEveryKey) {
  std::string error;
  const auto config = parseConfig(
      "devices=other+bootloader+programmer,firmware=139,supply=5,chip=93C46,org=16,socket=B,"
      "fill=pattern,fault=blockreply:4552@3+final:,trace=/tmp/t,busy",
      error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->devices, (std::vector<DeviceKind>{DeviceKind::Other, DeviceKind::Bootloader,
                                                      DeviceKind::Programmer}));
  EXPECT_EQ(config->firmware, "139");
  EXPECT_TRUE(config->fiveVolt);
  EXPECT_EQ(config->org, 16);
  EXPECT_EQ(config->socket, 'B');
  EXPECT_EQ(config->fill, Fill::Pattern);
  ASSERT_EQ(config->faults.size(), 2U);
  EXPECT_EQ(config->faults[0].bytes, (std::vector<std::uint8_t>{0x45, 0x52}));
  EXPECT_EQ(config->faults[0].at, 3U);
  EXPECT_TRUE(config->faults[1].bytes.empty());
  EXPECT_EQ(config->trace, "/tmp/t");
  EXPECT_TRUE(config->busy);
}

// A bad setting is refused as a whole with a message naming what is wrong.
TEST(Config, RefusesBadSettings) {
  struct Case {
    const char* setting;
    const char* mentions;
  };
  for (const Case& c :
       {Case{"colour=red", "unknown key 'colour'"},
        Case{"devices", "key=value"},
        Case{"devices=printer", "unknown device 'printer'"},
        Case{"devices=other+other+other+other+other+other+other+other+other", "at most 8"},
        Case{"colour\xFF=red", "unknown key 'colour\\xFF'"},
        Case{"\x01", "got '\\x01'"},
        Case{"firmware=1410", "firmware"},
        Case{"supply=12", "supply"},
        Case{"org=32", "org"},
        Case{"socket=C", "socket"},
        Case{"fill=random", "fill"},
        Case{"fault=explode", "unknown fault"},
        Case{"fault=final:4", "bad argument"},
        Case{"fault=silent:1", "bad argument"},
        Case{"fault=silent@0", "occurrence"},
        Case{"fault=greeting:x", "bad argument"},
        Case{"fault=greeting:4000000000", "'greeting': 'greeting:4000000000'"},
        Case{"fault=greeting:1025", "from 0 to 1024"},
        Case{"fault=ackstop:65536", "from 0 to 65535"},
        Case{"fault=denied:1", "bad argument"},
        Case{"trace=", "trace"},
        Case{"rate=0", "rate"},
        Case{"rate=99", "rate"},
        Case{"rate=50000001", "rate"},
        Case{"rate=-1000", "rate"},
        Case{"rate=1e6", "rate"},
        Case{"rate=fast", "rate"},
        Case{"rate=", "rate"},
        Case{"rate=99999999999", "rate"},
        Case{"latency=0", "latency"},
        Case{"latency=256", "latency"},
        Case{"latency=-16", "latency"},
        Case{"latency=16ms", "latency"},
        Case{"jitter=", "a seed"},
        Case{"jitter=-1", "a seed"},
        Case{"latency=", "latency"},
        Case{"fault=corrupt", "bad argument"},
        Case{"fault=corrupt:", "bad argument"},
        Case{"fault=corrupt:12G", "bad argument"},
        Case{"fault=corrupt:0x10", "bad argument"},
        Case{"fault=corrupt:123456789", "bad argument"},
        Case{"tick-ms=0", "tick-ms"},
        Case{"tick-ms=10001", "tick-ms"},
        Case{"erase-tail-ms=600001", "erase-tail-ms"},
        Case{"stale=read", "stale"},
        Case{"stale=write:5", "stale"},
        Case{"stale=read:0", "stale"},
        Case{"stale=erase:600001", "stale"},
        Case{"cut-upload=0", "cut-upload"},
        Case{"image=", "image"},
        Case{"flaky=0", "flaky"},
        Case{"flaky=65537", "from 1 to 65536"},
        Case{"flaky=many", "flaky"},
        Case{"seed=", "seed"},
        Case{"seed=-1", "seed"},
        Case{"seed=4294967296", "seed"},
        Case{"slip=", "slip"},
        Case{"slip=0x", "slip"},
        Case{"slip=0x1000000", "below 16 MiB"},
        Case{"slip=16777216", "below 16 MiB"},
        Case{"slip=12G", "slip"},
        Case{"slip=1F00", "slip"},
        Case{"slip=-5", "slip"},
        Case{"jedec=EF60", "six hexadecimal digits"},
        Case{"jedec=EF60170", "jedec"},
        Case{"jedec=0xEF6017", "jedec"},
        Case{"jedec=EG6017", "jedec"},
        Case{"chip=none,image=/tmp/chip.bin", "image needs a chip"},
        Case{"jedec=EF6017,chip=none", "jedec needs a chip"},
        Case{"size=", "bytes from 1 to 16M"},
        Case{"size=0", "size"},
        Case{"size=17M", "size"},
        Case{"size=16385K", "size"},
        Case{"size=16777217", "size"},
        Case{"size=8G", "size"},
        Case{"size=4294967296K", "size"},
        Case{"size=8M,chip=none", "size needs a chip"}}) {
    std::string error;
    EXPECT_FALSE(parseConfig(c.setting, error)) << c.setting;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.setting << ": " << error;
  }
}

TEST(Config, ReadsTheChipsFaultsAndFile) {
  struct Case {
    const char* setting;
    std::string image;
    std::uint32_t flaky;
    std::uint32_t seed;
    std::optional<std::uint32_t> slip;
    std::optional<std::uint32_t> jedec;
  };
  for (const Case& c : {
           Case{"", "", 0, 1, std::nullopt, std::nullopt},
           Case{"image=/tmp/c.bin,flaky=3,seed=7,slip=0x1F00,jedec=ef6017", "/tmp/c.bin", 3, 7,
                0x1F00, 0xEF6017},
           Case{"slip=4096,flaky=65536,seed=0", "", 65536, 0, 4096, std::nullopt},
           Case{"slip=0XFFFFFF,jedec=000000", "", 0, 1, 0xFFFFFF, 0},
       }) {
    std::string error;
    const auto config = parseConfig(c.setting, error);
    ASSERT_TRUE(config) << c.setting << ": " << error;
    EXPECT_EQ(config->image, c.image) << c.setting;
    EXPECT_EQ(config->flaky, c.flaky) << c.setting;
    EXPECT_EQ(config->seed, c.seed) << c.setting;
    EXPECT_EQ(config->slip, c.slip) << c.setting;
    EXPECT_EQ(config->jedec, c.jedec) << c.setting;
  }
  std::string error;
  const auto empty = parseConfig("chip=none", error);
  ASSERT_TRUE(empty) << error;
  EXPECT_TRUE(empty->emptySocket());
}

// Either key turns the modelled link on; without both it stays instant.
TEST(Config, ReadsTheLinkModel) {
  struct Case {
    const char* setting;
    std::uint32_t rate;
    std::uint32_t latencyMs;
    bool timed;
  };
  for (const Case& c : {Case{"", 0, 0, false}, Case{"rate=1000000", 1'000'000, 0, true},
                        Case{"latency=16", 0, 16, true}, Case{"rate=100,latency=1", 100, 1, true},
                        Case{"rate=50000000,latency=255", 50'000'000, 255, true}}) {
    std::string error;
    const auto config = parseConfig(c.setting, error);
    ASSERT_TRUE(config) << c.setting << ": " << error;
    EXPECT_EQ(config->rate, c.rate) << c.setting;
    EXPECT_EQ(config->latencyMs, c.latencyMs) << c.setting;
    EXPECT_EQ(config->timed(), c.timed) << c.setting;
  }
}

TEST(Config, ReadsTheCorruptAddressInHexadecimal) {
  std::string error;
  const auto config = parseConfig("fault=corrupt:1f00@2", error);
  ASSERT_TRUE(config) << error;
  ASSERT_EQ(config->faults.size(), 1U);
  EXPECT_EQ(config->faults[0].kind, "corrupt");
  EXPECT_EQ(config->faults[0].number, 0x1F00U);
  EXPECT_EQ(config->faults[0].at, 2U);
}

// The address must lie in the chip, or the fault could never show.
TEST(Environment, CorruptAddressMustLieInTheChip) {
  struct Case {
    const char* setting;
    bool accepted;
  };
  for (const Case& c :
       {Case{"chip=24C02,fault=corrupt:FF", true}, Case{"chip=24C02,fault=corrupt:100", false},
        Case{"chip=93C46,org=16,fault=corrupt:7F", true},
        Case{"chip=W25Q64,fault=corrupt:800000", false}}) {
    std::string error;
    EXPECT_EQ(backendFromSetting(c.setting, error) != nullptr, c.accepted) << c.setting;
    EXPECT_EQ(error.find("past the end") != std::string::npos, !c.accepted) << error;
  }
}

TEST(Environment, UnknownChipOrOrganisationIsRefused) {
  for (const char* setting : {"chip=W99Q999", "chip=W25Q64,org=16"}) {
    std::string error;
    EXPECT_FALSE(backendFromSetting(setting, error)) << setting;
    EXPECT_FALSE(error.empty());
  }
}

TEST(Environment, BadVariableIsReportedAndNotUsed) {
  const testsupport::ScopedEnvironment variable{{"MORVA_EMULATOR", "chip=nothing"}};
  testing::internal::CaptureStderr();
  EXPECT_FALSE(backendFromEnvironment());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("MORVA_EMULATOR"), std::string::npos);
  EXPECT_NE(said.find("not used"), std::string::npos);
}

// Set but empty counts as unset, silently; only a setting with keys emulates.
TEST(Environment, EmptyIsUnset) {
  const struct {
    const char* value;  // nullptr: unset
    bool emulates;
  } cases[] = {{nullptr, false}, {"", false}, {"chip=W25Q64", true}};
  testsupport::ScopedEnvironment variable;
  for (const auto& c : cases) {
    variable.set("MORVA_EMULATOR", c.value);
    testing::internal::CaptureStderr();
    EXPECT_EQ(backendFromEnvironment() != nullptr, c.emulates) << (c.value ? c.value : "unset");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

EmulatedBackend make(const char* setting) {
  std::string error;
  auto config = parseConfig(setting, error);
  return EmulatedBackend(*config);
}

TEST(Backend, ADeviceOpensOnceAtATime) {
  auto backend = make("devices=programmer+other");
  std::uint32_t count = 0;
  ASSERT_EQ(backend.createDeviceList(count), d2xx::kOk);
  EXPECT_EQ(count, 2U);
  d2xx::Handle first = 0;
  d2xx::Handle again = 0;
  ASSERT_EQ(backend.open(0, first), d2xx::kOk);
  EXPECT_NE(backend.open(0, again), d2xx::kOk);
  EXPECT_EQ(again, d2xx::kNoHandle);
  EXPECT_NE(backend.open(2, again), d2xx::kOk);
  ASSERT_EQ(backend.close(first), d2xx::kOk);
  EXPECT_NE(backend.close(first), d2xx::kOk);
  EXPECT_EQ(backend.open(0, again), d2xx::kOk);
}

TEST(Backend, ARefusedOpenSaysWhy) {
  struct Case {
    const char* setting;
    std::vector<d2xx::Status> opens;
  };
  for (const Case& c : {Case{"fault=denied", {d2xx::kAccessDenied, d2xx::kAccessDenied}},
                        Case{"fault=denied@2", {d2xx::kOk, d2xx::kAccessDenied, d2xx::kOk}},
                        Case{"busy", {d2xx::kDeviceBusy, d2xx::kDeviceBusy}}}) {
    auto backend = make(c.setting);
    for (std::size_t i = 0; i < c.opens.size(); ++i) {
      d2xx::Handle handle = 0;
      EXPECT_EQ(backend.open(0, handle), c.opens[i]) << c.setting << ", open " << i + 1;
      EXPECT_EQ(handle != d2xx::kNoHandle, c.opens[i] == d2xx::kOk);
      if (handle != d2xx::kNoHandle) {
        EXPECT_EQ(backend.close(handle), d2xx::kOk);
      }
    }
  }
}

TEST(Backend, UnpluggedDeviceFailsEveryCallFromThenOn) {
  auto backend = make("fault=unplug@3");
  d2xx::Handle handle = 0;
  ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
  ASSERT_EQ(backend.setTimeouts(handle, 2000, 0), d2xx::kOk);
  std::uint8_t byte = 0x4D;
  std::uint32_t count = 0;
  EXPECT_NE(backend.write(handle, &byte, 1, count), d2xx::kOk);
  EXPECT_NE(backend.read(handle, &byte, 1, count), d2xx::kOk);
  EXPECT_NE(backend.purge(handle, d2xx::kPurgeRxTx), d2xx::kOk);
  EXPECT_NE(backend.close(handle), d2xx::kOk);
  EXPECT_NE(backend.open(0, handle), d2xx::kOk);
}

TEST(Backend, TraceShowsBothDirections) {
  const auto path = std::filesystem::temp_directory_path() / "chipbench-trace-test.txt";
  {
    auto backend = make(("trace=" + path.string()).c_str());
    d2xx::Handle handle = 0;
    ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
    const auto frame = chipbench::escapeFrame(chipbench::buildFrame(0x02, 0));
    std::uint32_t count = 0;
    ASSERT_EQ(backend.write(handle, frame.bytes.data(), 5, count), d2xx::kOk);
    std::uint8_t reply[4];
    ASSERT_EQ(backend.read(handle, reply, 4, count), d2xx::kOk);
  }
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  std::filesystem::remove(path);
  EXPECT_NE(text.str().find("dev0 > 4D 02 00 91 16"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("dev0 < 30 31 32 44"), std::string::npos) << text.str();
}

// Only a whole frame with a good CRC is answered; the supply query answers 4 bytes.
TEST(Programmer, AnswersOnlySoundFrames) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::size_t reply;
  };
  for (const Case& c : {Case{{0x4D, 0x02, 0x00, 0x91, 0x16}, 4},
                        Case{{0x4D, 0x02, 0x00, 0x92, 0x16}, 0},              // bad CRC
                        Case{{0x4D, 0x02, 0x00, 0x91, 0x17}, 0},              // bad end byte
                        Case{{0x4D, 0x03, 0x41, 0x6E, 0xB3, 0x16}, 0},        // broken escape
                        Case{{0x4D, 0x03, 0x41, 0x4D, 0x16}, 0},              // unescaped 0x4D
                        Case{{0x00, 0x16, 0x4D, 0x02, 0x00, 0x91, 0x16}, 4},  // noise first
                        Case{{0x4D, 0x02, 0x4D, 0x02, 0x00, 0x91, 0x16}, 4},  // restarted
                        Case{{0x4D, 0x06, 0x00, 0xAA, 0x16}, 0}}) {           // command 6
    auto backend = make("");
    d2xx::Handle handle = 0;
    ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
    std::uint32_t count = 0;
    ASSERT_EQ(
        backend.write(handle, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()), count),
        d2xx::kOk);
    EXPECT_EQ(backend.device(0).queued(), c.reply) << testing::PrintToString(c.bytes);
  }
}

// The host's bytes are outside input to the programmer: whatever arrives, it neither
// crashes nor hangs nor queues without bound.
TEST(Programmer, SurvivesAnyByteSequence) {
  for (const char* chip : {"24C02", "W25X10", "93C46"}) {
    Config config;
    config.chip = chip;
    EmulatedBackend backend(config);
    d2xx::Handle handle = 0;
    ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
    std::mt19937 random(42);
    std::vector<std::uint8_t> sink(1 << 16);
    for (int round = 0; round < 3000; ++round) {
      std::vector<std::uint8_t> bytes;
      const int pieces = 1 + static_cast<int>(random() % 4);
      for (int p = 0; p < pieces; ++p) {
        if (random() % 3 == 0) {
          for (int i = 0, n = static_cast<int>(random() % 40); i < n; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(random()));
          }
        } else {
          // A well-formed frame with a random command, argument and small trailer, so the
          // deeper paths are reached too.
          const auto command = static_cast<std::uint8_t>(random() % 0x22);
          const std::uint8_t argument = random() % 2 ? 'A' : static_cast<std::uint8_t>(random());
          const auto frame = chipbench::escapeFrame(chipbench::buildFrame(command, argument));
          bytes.insert(bytes.end(), frame.view().begin(), frame.view().end());
          for (int i = 0, n = static_cast<int>(random() % 5); i < n; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(random() % 8 == 0 ? random() : random() % 4));
          }
        }
      }
      std::uint32_t count = 0;
      ASSERT_EQ(
          backend.write(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), count),
          d2xx::kOk);
      ASSERT_LE(backend.device(0).queued(), 64U * 1024 * 1024);
      while (backend.device(0).queued() > 0) {
        ASSERT_EQ(backend.read(handle, sink.data(), static_cast<std::uint32_t>(sink.size()), count),
                  d2xx::kOk);
      }
      if (random() % 10 == 0) {
        ASSERT_EQ(backend.purge(handle, d2xx::kPurgeRxTx), d2xx::kOk);
      }
    }
  }
}

}  // namespace
}  // namespace emu
