// SPDX-License-Identifier: GPL-3.0-or-later
// The kept copy of a chip read from the command line; its failure never fails the read.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>
#include <string_view>

#include "chipbench/buffer/kept_read_checksum.h"

namespace chipbench::cli {

// Keeps a copy of `image` when the user's setting asks for it; one line on `err` when that fails.
void KeepReadCopy(std::string_view chip, std::span<const std::uint8_t> image, ReadCheck check,
                  std::ostream& err, const std::function<const char*(const char*)>& environment);

}  // namespace chipbench::cli
