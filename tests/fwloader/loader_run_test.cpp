// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "fwloader/console.h"
#include "fwloader/loader_run.h"
#include "fwloader/text_output.h"
#include "fwloader/texts.h"
#include "tests/fwloader/test_support.h"

namespace {

using std::chrono::milliseconds;

// Sixteen bytes at 0x0078, placed so that they cross the page boundary at 0x0080 and need two
// packets.
constexpr char kSmallImage[] =
    ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n"
    ":00000001FF\n";
// The emulated boot loader's verification byte for a flash holding kSmallImage.
constexpr std::uint8_t kSmallImageByte = 0x88;

struct Outcome {
  int exitCode;
  std::string output;
};

// Runs the loader with captured output. The input stream is empty, so a wait for Enter meets the
// end of input at once instead of blocking the test.
Outcome run(const fwloader::FirmwareImage& image) {
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};
  const int exitCode = fwloader::RunLoader(image, console, milliseconds{0});
  return {exitCode, out.str()};
}

// Printed through the same PrintLines as the loader's texts, so the tests keep working when the
// banner's wording changes.
std::string banner() {
  std::ostringstream out;
  fwloader::PrintLines(out, fwloader::text::kBanner);
  return out.str();
}

const std::string kPrompt = "Naciśnij Enter, aby kontynuować . . . \n";

// The verification byte goes into the image under test. The refused cases can pass 0, because
// their run ends before a device could answer with a byte to compare.
struct ImageCase {
  const char* name;
  std::string hex;
  std::uint8_t verificationByte;
  int exitCode;
  std::string shown;  // what follows the banner: all of it for a refused image, else its start
  bool touchesDevice;
};

void PrintTo(const ImageCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderRunImage : public testing::TestWithParam<ImageCase> {};

TEST_P(FwloaderRunImage, OnlyASoundImageReachesTheDevice) {
  const ImageCase& c = GetParam();
  auto& backend = fwtest::useEmulator("devices=bootloader");
  // Held by value, as the comparison at the end needs the contents from before the run.
  const std::vector<std::uint8_t> flashBefore = fwtest::bootloaderAt(backend, 0).flash();
  const auto test = fwtest::makeImage(c.hex, c.verificationByte);

  const Outcome result = run(test->image);

  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  // Must stop the test on failure: the next substr throws if the output is shorter than the
  // banner.
  ASSERT_EQ(result.output.substr(0, banner().size()), banner());
  const std::string afterBanner = result.output.substr(banner().size());
  if (c.touchesDevice) {
    // A run that goes on to the device prints more than the case lists, so just the start is
    // compared. For a refused image the whole text counts, which shows that no later step was
    // begun.
    EXPECT_EQ(afterBanner.substr(0, c.shown.size()), c.shown);
  } else {
    EXPECT_EQ(afterBanner, c.shown);
  }
  // Checked in both directions: a refused image opens nothing, and the sound one must open the
  // device.
  EXPECT_EQ(backend.calls(0).opens > 0, c.touchesDevice);
  // The flash must differ after the sound image and be unchanged after a refused one.
  EXPECT_EQ(fwtest::bootloaderAt(backend, 0).flash() != flashBefore, c.touchesDevice);
}

INSTANTIATE_TEST_SUITE_P(
    Images, FwloaderRunImage,
    testing::Values(
        // The third byte is an erase command if it ever reaches the boot loader.
        ImageCase{
            "OddByteCount", ":0300000001026595\n:00000001FF\n", 0, 1,
            "- Nieprawidłowy plik.\n- Nieparzysta liczba bajtów danych w linii 1.\n\n" + kPrompt,
            false},
        ImageCase{"OddAddress", ":02000100A55AFE\n:00000001FF\n", 0, 1,
                  "- Nieprawidłowy plik.\n- Nieparzysty adres danych w linii 1.\n\n" + kPrompt,
                  false},
        ImageCase{"NoEndRecord", ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n", 0, 1,
                  "- Nieprawidłowy plik.\n- Brak rekordu zamykającego.\n\n" + kPrompt, false},
        ImageCase{"UnsupportedType", ":0400000300003800C1\n", 0, 1,
                  "- Nieobsługiwany typ rekordu :04000003...\n\n" + kPrompt, false},
        ImageCase{"SoundImage", kSmallImage, kSmallImageByte, 0, "Kasowanie      - OK\n", true}),
    [](const testing::TestParamInfo<ImageCase>& p) { return p.param.name; });

// The sample image's build on real devices: said and refused before any device is opened.
TEST(FwloaderRun, AnImageForTheEmulatorOnlyNeverReachesADevice) {
  // A boot loader is present and ready, so zero opens below can't be explained by a missing
  // device.
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const std::vector<std::uint8_t> flashBefore = fwtest::bootloaderAt(backend, 0).flash();
  // The same image and byte as the SoundImage case, which succeeds. The refusal therefore comes
  // from the ImageUse argument alone.
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  std::ostringstream out;
  std::istringstream in;
  fwloader::Console console{out, in, false};
  EXPECT_EQ(
      fwloader::RunLoader(test->image, console, milliseconds{0}, fwloader::ImageUse::EmulatedOnly),
      1);
  std::ostringstream refusal;
  fwloader::PrintLines(refusal, fwloader::text::kSampleImageOnly);
  // The exact match also shows that this refusal ends without the prompt for Enter.
  EXPECT_EQ(out.str(), banner() + refusal.str());
  EXPECT_EQ(backend.calls(0).opens, 0U);
  EXPECT_EQ(fwtest::bootloaderAt(backend, 0).flash(), flashBefore);
}

// With two boot loaders attached, the second one is programmed, so device 0 is checked for being
// left alone and device 1 for a complete run.
TEST(FwloaderRun, ACompleteRunLeavesTheBootLoaderAndClosesEveryHandle) {
  auto& backend = fwtest::useEmulator("devices=bootloader+bootloader");
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  const Outcome result = run(test->image);
  EXPECT_EQ(result.exitCode, 0) << result.output;

  // The first boot loader answered but was passed over: closed, never erased.
  EXPECT_FALSE(backend.isOpen(0));
  EXPECT_EQ(fwtest::bootloaderAt(backend, 0).packetsAccepted(), 0U);
  // The boot loader that was passed over must still be running, as it was not told to leave.
  EXPECT_FALSE(fwtest::bootloaderAt(backend, 0).hasLeft());

  EXPECT_FALSE(backend.isOpen(1));
  EXPECT_TRUE(fwtest::bootloaderAt(backend, 1).hasLeft());
  // The 16 bytes from 0x0078 split at 0x0080 into two packets of 8 bytes.
  EXPECT_EQ(fwtest::bootloaderAt(backend, 1).packetsAccepted(), 2U);
  // One port-level and one device-level call while opening, one of each while closing.
  EXPECT_EQ(backend.calls(1).portCycles, 2U);
  EXPECT_EQ(backend.calls(1).resets, 2U);
}

// No boot loader found: the hint follows the USB error only when the access rules refused an
// open, whichever of the three openings it was.
TEST(FwloaderRun, ARefusedOpenSaysHowToGetAccess) {
  const std::string usbError = "- Błąd portu USB !\n- Brak komunikacji z urządzeniem.\n\n";
  const std::string hint =
      "- Urządzenie jest podłączone, ale ten użytkownik nie ma do niego dostępu.\n"
      "- Zainstaluj regułę udev: sudo bash scripts/setup --udev\n"
      "  (albo jako root: cmake --install),\n"
      "  a potem odłącz urządzenie i podłącz je ponownie.\n\n";
  // The hint depends on a refused open and not on the failure as such: a device of another kind
  // and an unplugged one both end in the USB error without it. In the third case a device that is
  // not a boot loader stands first, and the refusal must still lead to the hint.
  const struct {
    const char* setting;
    bool hint;
  } cases[] = {{"devices=bootloader,fault=denied", true},
               {"devices=bootloader,fault=denied@3", true},
               {"devices=other+bootloader,fault=denied", true},
               {"devices=other", false},
               {"devices=bootloader,fault=unplug", false}};
  const auto test = fwtest::makeImage(kSmallImage, kSmallImageByte);
  for (const auto& c : cases) {
    // The emulator is set up anew for each case, so a fault from one setting does not carry over
    // to the next.
    auto& backend = fwtest::useEmulator(c.setting);
    const Outcome result = run(test->image);
    EXPECT_EQ(result.exitCode, 1) << c.setting;
    // The start of the prompt is part of the searched text. Where no hint is due, the prompt must
    // follow the USB error directly, so an unwanted hint makes the search fail.
    const std::string expected = usbError + (c.hint ? hint : "") + "Naciśnij Enter";
    EXPECT_NE(result.output.find(expected), std::string::npos) << c.setting << "\n"
                                                               << result.output;
    // The failure paths must leave device 0 closed as well.
    EXPECT_FALSE(backend.isOpen(0));
  }
}

// The package ships the udev rule and no scripts/setup, so its hint is only what is left to do.
TEST(FwloaderRun, TheAccessHintFitsHowTheProgramWasInstalled) {
  // Lines are joined without a separator, so a phrase searched for below should lie within one
  // line of the hint.
  const auto joined = [](d2xx::Installation installation) {
    std::string text;
    for (const std::string_view line : fwloader::text::AccessDeniedHint(installation)) text += line;
    return text;
  };
  const std::string installed = joined(d2xx::Installation::System);
  EXPECT_NE(installed.find("Odłącz urządzenie i podłącz je ponownie"), std::string::npos);
  EXPECT_NE(installed.find("sudo usermod -aG plugdev $USER"), std::string::npos);
  // Advice that needs the source tree must be absent here, while the build tree's hint below has
  // to contain it.
  EXPECT_EQ(installed.find("scripts/setup"), std::string::npos);
  EXPECT_EQ(installed.find("cmake"), std::string::npos);
  EXPECT_NE(joined(d2xx::Installation::BuildTree).find("sudo bash scripts/setup --udev"),
            std::string::npos);
}

}  // namespace
