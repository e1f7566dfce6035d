// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of this fuzz process's own for the files a target writes, so that no input can
// reach a file outside it. Removed when the process ends normally.
#pragma once

#include <filesystem>

namespace fuzz {

[[nodiscard]] const std::filesystem::path& PrivateTempDir();

}  // namespace fuzz
