#include "emulator/device.h"

#include <algorithm>
#include <cstring>

namespace emu {

std::size_t Device::take(std::uint8_t* data, std::size_t length) {
  const std::size_t count = std::min(length, queued());
  if (count > 0) std::memcpy(data, output_.data() + head_, count);
  head_ += count;
  if (head_ == output_.size()) clearOutput();
  return count;
}

void Device::queue(std::span<const std::uint8_t> bytes) {
  output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void Device::clearOutput() {
  output_.clear();
  head_ = 0;
}

}  // namespace emu
