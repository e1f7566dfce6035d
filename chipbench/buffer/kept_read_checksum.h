// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum file beside each kept copy of a read, "<copy>.sha256": the copy's SHA-256 as
// sha256sum -c checks it, and on a comment line how the read was checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chipbench {

// How a read was checked: how often the chip was read, and how many bytes differed between
// those reads. One pass is unchecked.
struct ReadCheck {
  int passes = 1;
  std::uint64_t unstable = 0;

  // Read again and found the same: what a second pass can prove.
  [[nodiscard]] bool confirmed() const { return passes >= 2 && unstable == 0; }
  bool operator==(const ReadCheck&) const = default;
};

// What a checksum file says; each part empty when it does not say it.
struct KeptReadChecksum {
  std::string sha256;              // 64 lower-case digits
  std::optional<ReadCheck> check;  // none when it does not say
};

// The checksum file's name for a copy's name.
[[nodiscard]] std::string KeptReadChecksumFileName(std::string_view copyName);

// "<sha256>  <copy name>\n# chipbench: 2 read passes, identical\n": GNU sha256sum -c skips the
// comment. The name is the bare file name, so that the check runs in the copies' folder.
[[nodiscard]] std::string KeptReadChecksumText(std::string_view sha256, std::string_view copyName,
                                               ReadCheck check);

// What a checksum file's text says of the copy named `copyName`: a digest line for another
// name, or one that is not a SHA-256, gives no digest.
[[nodiscard]] KeptReadChecksum ParseKeptReadChecksum(std::string_view text,
                                                     std::string_view copyName);

}  // namespace chipbench
