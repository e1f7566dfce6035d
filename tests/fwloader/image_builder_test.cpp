// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the build step that embeds the firmware image, as the build runs it: a HEX file that
// fwloader would refuse must stop the build with the reason, and the sample image must not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

struct BuildOutcome {
  int exitCode = -1;
  std::string output;  // stdout and stderr together, as a build log shows them
};

BuildOutcome runBuilder(const fs::path& hex, const fs::path& generated) {
  const std::string command = "'" FWLOADER_IMAGE_BUILDER "' '" + hex.string() + "' '" +
                              generated.string() + "' 0x2B 0xD7 0x5E 0xFE 2>&1";
  const testsupport::CommandOutcome outcome = testsupport::RunCommand(command);
  return {outcome.exitCode, outcome.output};
}

// A folder of its own per test, as tests may run in parallel.
class BuilderFolder : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::ranges::replace(name, '/', '-');
    folder_ =
        fs::temp_directory_path() / ("fwloader-builder-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

struct RefusedCase {
  const char* name;
  std::string hex;
  std::string reason;  // the line after "- Nieprawidłowy plik."
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderImageBuilderRefuses : public BuilderFolder,
                                    public testing::WithParamInterface<RefusedCase> {};

TEST_P(FwloaderImageBuilderRefuses, FailsTheBuildAndSaysWhy) {
  const fs::path hex = folder_ / "firmware.hex";
  const fs::path generated = folder_ / "built_in_image.cpp";
  std::ofstream(hex) << GetParam().hex;

  const BuildOutcome run = runBuilder(hex, generated);

  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("- Nieprawidłowy plik.\n" + GetParam().reason + "\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("firmware.hex\" is refused"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(generated));
}

INSTANTIATE_TEST_SUITE_P(
    Images, FwloaderImageBuilderRefuses,
    testing::Values(RefusedCase{"OddByteCount", ":0300000001026595\n:00000001FF\n",
                                "- Nieparzysta liczba bajtów danych w linii 1.\n"},
                    RefusedCase{"OddAddress", ":020000020000FC\n:02000100A55AFE\n:00000001FF\n",
                                "- Nieparzysty adres danych w linii 2.\n"},
                    RefusedCase{"NoEndRecord", ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n",
                                "- Brak rekordu zamykającego.\n"}),
    [](const testing::TestParamInfo<RefusedCase>& p) { return p.param.name; });

using FwloaderImageBuilder = BuilderFolder;

TEST_F(FwloaderImageBuilder, AcceptsTheSampleImage) {
  const fs::path generated = folder_ / "built_in_image.cpp";
  const BuildOutcome run = runBuilder(FWLOADER_SAMPLE_HEX, generated);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "");
  EXPECT_TRUE(fs::exists(generated));
}

}  // namespace
