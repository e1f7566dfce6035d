// SPDX-License-Identifier: GPL-3.0-or-later
// What an image about to be written says about itself, in words: an erased image, an update
// capsule, a flash descriptor for another chip, a board's GbE region about to be replaced.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/layout/image_checks.h"
#include "chipbench/texts/message.h"

namespace chipbench {

// One line per warning, as a list in a message or on stderr.
[[nodiscard]] std::string ImageWarningText(const ImageWarning& warning);

// The question before `image` (the file's bytes, unpadded) is written to a chip of `chipSize`
// bytes, when it raises any concern.
[[nodiscard]] std::optional<Message> ImageChecksQuestion(std::span<const std::uint8_t> image,
                                                         std::uint64_t chipSize);

// The descriptor's own concerns for a chip of `chipSize` bytes: the flash size it claims and
// regions past the end.
[[nodiscard]] std::vector<std::string> LayoutWarnings(const FlashLayout& layout,
                                                      std::uint64_t chipSize);

// "BIOS, ME, GbE; MAC 00:1E:06:45:3A:B2": the regions and the MAC, for a status bar.
[[nodiscard]] std::string LayoutSummary(const FlashLayout& layout);

// A board's GbE region as a read of its chip held it: what a later write must not replace
// unasked.
struct BoardGbe {
  FlashRegion region;
  std::vector<std::uint8_t> bytes;
  std::optional<MacAddress> mac;
};

// The GbE region of an image holding a descriptor, if it has one within the image.
[[nodiscard]] std::optional<BoardGbe> GbeOf(std::span<const std::uint8_t> image);

// The question before `image` replaces `board`'s GbE region with other bytes; none when the
// image leaves it as it is.
[[nodiscard]] std::optional<Message> GbeChangeQuestion(const BoardGbe& board,
                                                       std::span<const std::uint8_t> image);

}  // namespace chipbench
