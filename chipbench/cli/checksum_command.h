// SPDX-License-Identifier: GPL-3.0-or-later
// `checksum FILE`: the checksums of an image file, without a programmer; and the sums the
// device commands' JSON results carry of the image they read or programmed.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "chipbench/cli/arguments.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/json_text.h"

namespace chipbench::cli {

struct ChecksumOutcome {
  ExitCode code = ExitCode::Success;
  std::string message;           // why not, when it failed
  Json fields = Json::object();  // crc16, crc32, md5, sha1 and sha256 as lower-case hex
};

// Loads the file's image as write and verify do (by --format or the extension) and computes
// its five checksums; without --json prints them on `out`, one per line, the CRC-16 as the
// window's status bar shows it. A failure is said on `err`.
[[nodiscard]] ChecksumOutcome RunChecksum(const Arguments& arguments, std::ostream& out,
                                          std::ostream& err);

// Adds "crc32" and "sha256" of `image` to a JSON result.
void AddImageSums(Json& fields, std::span<const std::uint8_t> image);

}  // namespace chipbench::cli
