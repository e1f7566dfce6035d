// SPDX-License-Identifier: GPL-3.0-or-later
// The messages the Open and Save as commands show after a load or a save, in order.
#pragma once

#include <vector>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// A failed load shows its own warning, if it has one, and then that the file is invalid.
[[nodiscard]] std::vector<TextKey> OpenMessages(LoadResult result);

[[nodiscard]] std::vector<TextKey> SaveMessages(bool saved);

}  // namespace chipbench
