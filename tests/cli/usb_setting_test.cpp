// SPDX-License-Identifier: GPL-3.0-or-later
// The built chipbench-cli with a malformed USB ID list: the libftdi backend lists nothing, the
// message names the setting, and the exit code is the one of a setting the user must mend.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"

namespace {

TEST(CliUsbSetting, AMalformedIdListIsAUsageErrorThatNamesTheSetting) {
  const testsupport::CommandOutcome run = testsupport::RunCommand(
      "env -u MORVA_EMULATOR CHIPBENCH_USB_IDS=0403:6001, '" CHIPBENCH_CLI_BINARY
      "' detect </dev/null 2>&1");
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("CHIPBENCH_USB_IDS: \"0403:6001,\""), std::string::npos) << run.output;
}

}  // namespace
