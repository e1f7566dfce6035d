// SPDX-License-Identifier: GPL-3.0-or-later
// Every shell test runs with its state and configuration folders in a scratch folder: a Read
// keeps a copy and a file dialog stores its folder, and neither may reach the real home; nor
// may start-up read the user's or the machine's chips files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "tests/support/scratch_folder.h"

namespace {

class PrivateHome : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<testsupport::ScratchFolder>();
    ::setenv("XDG_STATE_HOME", (folder_->path() / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder_->path() / "config").c_str(), 1);
    ::setenv("CHIPBENCH_SYSTEM_CONFIG_DIR", (folder_->path() / "etc").c_str(), 1);
    ::unsetenv("CHIPBENCH_KEEP_READS");
  }
  void TearDown() override { folder_.reset(); }

 private:
  std::unique_ptr<testsupport::ScratchFolder> folder_;
};

[[maybe_unused]] auto* const kPrivateHome =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);  // gtest owns it

}  // namespace
