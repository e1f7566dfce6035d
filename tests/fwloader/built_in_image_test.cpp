// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "common/d2xx/d2xx.h"
#include "fwloader/bootloader_protocol.h"
#include "fwloader/firmware_image.h"
#include "fwloader/image_programming.h"
#include "fwloader/image_validation.h"
#include "tests/fwloader/test_support.h"

namespace {

TEST(FwloaderBuiltInImage, PassesValidation) {
  std::ostringstream out;
  EXPECT_TRUE(fwloader::ValidateImage(fwloader::BuiltInImage(), out)) << out.str();
}

TEST(FwloaderBuiltInImage, SampleCarriesTheByteTheEmulatedBootLoaderComputes) {
#ifndef FWLOADER_SAMPLE_IMAGE
  GTEST_SKIP() << "built with an image other than the sample";
#endif
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_TRUE(fwloader::EraseFlash(handle));
  std::ostringstream out;
  fwloader::PercentDisplay display(out, false);
  ASSERT_TRUE(fwloader::ProgramImage(handle, fwloader::BuiltInImage(), display));
  EXPECT_EQ(emu::bootVerificationByte(fwtest::bootloaderAt(backend, 0).flash()),
            fwloader::BuiltInImage().verificationByte);
}

}  // namespace
