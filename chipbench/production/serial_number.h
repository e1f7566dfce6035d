// SPDX-License-Identifier: GPL-3.0-or-later
// The serial number merged into each chip's image: where it goes, how it is written, and the
// numbers it counts through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chipbench {

enum class SerialFormat : std::uint8_t {
  Dec8,  // 8 ASCII decimal digits
  Hex8,  // 8 ASCII hexadecimal digits, upper case
  Le32,  // 4 bytes, lowest first
  Be32,  // 4 bytes, highest first
  Mac,   // 6 bytes, highest first
};

struct SerialField {
  std::uint32_t address = 0;
  SerialFormat format = SerialFormat::Dec8;
  std::uint64_t start = 0;
  std::uint64_t step = 1;
};

// "ADDRESS:FORMAT:START[:STEP]": the address in hexadecimal after 0x or decimal; START decimal,
// hexadecimal after 0x, or for mac six bytes (00:1E:06:00:00:01 or 001E06000001); STEP from 1.
// Nothing, and why in `error`, for a malformed text or a START the format cannot hold.
[[nodiscard]] std::optional<SerialField> ParseSerialField(std::string_view text,
                                                          std::string& error);

[[nodiscard]] std::string_view SerialFormatName(SerialFormat format);
// The bytes the format takes in the image.
[[nodiscard]] std::uint32_t SerialWidth(SerialFormat format);
// The largest number the format holds.
[[nodiscard]] std::uint64_t SerialLimit(SerialFormat format);
// The field lies inside a chip of `chipSize` bytes.
[[nodiscard]] bool SerialFitsChip(const SerialField& field, std::uint32_t chipSize);

// The bytes of `number`, which the format holds.
[[nodiscard]] std::vector<std::uint8_t> SerialBytes(SerialFormat format, std::uint64_t number);
// The number as the log shows it: the digits of dec8 and hex8, decimal for le32 and be32, the
// colon-separated bytes of a mac.
[[nodiscard]] std::string SerialText(SerialFormat format, std::uint64_t number);
// Writes the number's bytes into `image` at the field's address; the image is made as long as
// the field needs, new bytes erased (0xFF).
void MergeSerial(std::vector<std::uint8_t>& image, const SerialField& field, std::uint64_t number);

}  // namespace chipbench
