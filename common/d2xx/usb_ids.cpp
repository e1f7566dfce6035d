// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/usb_ids.h"

#include <charconv>

namespace d2xx {
namespace {

std::optional<std::uint16_t> hexWord(std::string_view text) {
  std::uint16_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
  if (text.empty() || text.size() > 4 || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::vector<UsbId>> parseUsbIds(std::string_view text) {
  std::vector<UsbId> ids;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    const std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto vendor = hexWord(pair.substr(0, colon));
    const auto product = hexWord(pair.substr(colon + 1));
    if (!vendor || !product) return std::nullopt;
    ids.push_back(UsbId{*vendor, *product});
    if (comma == std::string_view::npos) return ids;
    text.remove_prefix(comma + 1);
  }
}

const std::vector<UsbId>& builtInUsbIds() {
  // The build refuses a malformed setting, so this always parses.
  static const std::vector<UsbId> ids = parseUsbIds(CHIPBENCH_USB_IDS).value();
  return ids;
}

}  // namespace d2xx
