#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "fwloader/console.h"
#include "fwloader/loader_run.h"
#include "tests/fwloader/test_support.h"

namespace {

using std::chrono::milliseconds;

constexpr char kSmallImage[] =
    ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n"
    ":00000001FF\n";
// The emulated boot loader's verification byte for a flash holding kSmallImage.
constexpr std::uint8_t kSmallImageByte = 0x88;

struct Outcome {
  int exitCode;
  std::string output;
};

Outcome run(const fwloader::FirmwareImage& image) {
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};
  const int exitCode = fwloader::RunLoader(image, console, milliseconds{0});
  return {exitCode, out.str()};
}

TEST(FwloaderRun, ABadImageStopsBeforeAnyDeviceCall) {
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const auto test = fwtest::makeImage(":0400000300003800C1\n");
  const Outcome result = run(test->image);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("- Nieobsługiwany typ rekordu :04000003...\n\nNaciśnij Enter"),
            std::string::npos)
      << result.output;
  EXPECT_EQ(backend.calls(0).opens, 0U);
}

TEST(FwloaderRun, ACompleteRunLeavesTheBootLoaderAndClosesEveryHandle) {
  auto& backend = fwtest::useEmulator("devices=bootloader+bootloader");
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  const Outcome result = run(test->image);
  EXPECT_EQ(result.exitCode, 0) << result.output;

  // The first boot loader answered but was passed over: closed, never erased.
  EXPECT_FALSE(backend.isOpen(0));
  EXPECT_EQ(fwtest::bootloaderAt(backend, 0).packetsAccepted(), 0U);
  EXPECT_FALSE(fwtest::bootloaderAt(backend, 0).hasLeft());

  EXPECT_FALSE(backend.isOpen(1));
  EXPECT_TRUE(fwtest::bootloaderAt(backend, 1).hasLeft());
  EXPECT_EQ(fwtest::bootloaderAt(backend, 1).packetsAccepted(), 2U);
  // One port-level and one device-level call while opening, one of each while closing.
  EXPECT_EQ(backend.calls(1).portCycles, 2U);
  EXPECT_EQ(backend.calls(1).resets, 2U);
}

}  // namespace
