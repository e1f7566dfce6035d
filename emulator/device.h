// An emulated device as the USB link sees it: bytes from the host in, queued replies out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace emu {

class Device {
 public:
  virtual ~Device() = default;

  // Bytes the host wrote, in order; the device queues whatever it answers.
  virtual void receive(std::span<const std::uint8_t> bytes) = 0;
  // A purge of both directions: pending replies are gone and the device waits for a new request.
  virtual void purge() { clearOutput(); }
  // The device-level and port-level calls.
  virtual void resetDevice() {}
  virtual void cyclePort() {}
  // False when the device is set to make this host write fail.
  [[nodiscard]] virtual bool acceptsWrite(std::span<const std::uint8_t> /*bytes*/) { return true; }

  // Takes up to `length` queued bytes; never waits.
  std::size_t take(std::uint8_t* data, std::size_t length);
  [[nodiscard]] std::size_t queued() const { return output_.size() - head_; }

 protected:
  void queue(std::span<const std::uint8_t> bytes);
  void queue(std::uint8_t byte) { output_.push_back(byte); }
  void clearOutput();

 private:
  std::vector<std::uint8_t> output_;
  std::size_t head_ = 0;
};

// A USB device of some other kind: it takes every write and never answers.
class SilentDevice final : public Device {
 public:
  void receive(std::span<const std::uint8_t> /*bytes*/) override {}
};

}  // namespace emu
