// SPDX-License-Identifier: GPL-3.0-or-later
// The bus's control requests: FTDI's vendor requests, string descriptors and the bus reset.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "usbsim/bus.h"
#include "usbsim/ftdi_requests.h"

namespace usbsim {

// Answers the control side of the bus: port resets, string descriptors and vendor requests.
// resetDevice, stringDescriptorAscii and controlTransfer each take mutex_, turn the libusb handle
// into a Handle and then a live port, and give up with a libusb error code when either step fails.
// busReset and vendorRequest take no lock themselves and run under the one their caller holds.
// They act on the port's Ft245r and mirror its bit mode and latency in port.state.
int Bus::resetDevice(libusb_device_handle* handle) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_reset_device");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NOT_FOUND;
  return busReset(*port, *h);
}

int Bus::busReset(Port& port, Handle& handle) {
  port.state.resets++;
  // The chip starts afresh: buffers empty, FIFO mode, the latency timer at its power-up value.
  port.bridge->reset();
  // reset() only flushes data, so the mode and the latency need calls of their own. forceLatency
  // skips the checks in setLatency, so the power-up value is set even on a port that refuses
  // latency requests.
  port.bridge->setBitMode(0);
  port.bridge->forceLatency(kPowerUpLatencyMs);
  port.state.bitMode = 0;
  port.state.latencyMs = kPowerUpLatencyMs;
  if (!port.spec.reenumeratesOnReset) return LIBUSB_SUCCESS;
  // It comes back as a new device: this handle is dead and the serial driver binds again.
  port.deadUntil = now_ + std::chrono::milliseconds(port.spec.deadForMs);
  // Saved before listedAs gets its new number below; swapping the two would lose the old listing.
  port.deadListedAs = port.listedAs;
  port.generation++;
  port.address = nextAddress_++;
  port.listedFrom = now_ + std::chrono::milliseconds(port.spec.reattachDelayMs);
  port.listedAs = ++listings_;
  port.claimed = false;
  // The driver goes back to the port's configured state, whatever was detached or attached before
  // the reset.
  port.state.serialDriverBound = port.spec.serialDriverBound;
  handle.reattach = false;
  // libusb uses this code to say that the handle is no longer valid and the device must be found
  // again.
  return LIBUSB_ERROR_NOT_FOUND;
}

int Bus::stringDescriptorAscii(libusb_device_handle* handle, std::uint8_t index,
                               unsigned char* data, int length) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_get_string_descriptor_ascii");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  if (livePort(*h) == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  const PortSpec& spec = ports_.at(h->device->port).spec;
  const std::string* const strings[] = {nullptr, &spec.manufacturer, &spec.productName,
                                        &spec.serial};
  // Valid indexes are 1 to 3, as slot 0 holds no string. Refusing length 0 and below also keeps
  // length - 1 from wrapping to a huge unsigned size.
  if (index == 0 || index >= std::size(strings) || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
  const std::string& text = *strings[index];
  // One byte is kept for the terminator: the 8-character serial "A10KQ7ZB" with length 5 copies 4
  // characters, puts the zero in data[4] and returns 4.
  const std::size_t count = std::min<std::size_t>(text.size(), length - 1);
  std::memcpy(data, text.data(), count);
  data[count] = 0;
  return static_cast<int>(count);
}

// Returns 0 for a request taken, the number of bytes for a read, and LIBUSB_ERROR_PIPE for a
// stall.
int Bus::vendorRequest(Port& port, std::uint8_t request, std::uint16_t value, unsigned char* data,
                       std::uint16_t length) {
  Ft245r& bridge = *port.bridge;
  switch (request) {
    case kReset:
      if (value == kResetSio) bridge.reset();
      if (value == kFlushToHost) bridge.flushToHost();
      return LIBUSB_SUCCESS;
    case kModemCtrl:
    case kFlowCtrl:
    case kBaudRate:
    case kData:
      return LIBUSB_SUCCESS;
    case kSetLatency:
      // The host is told of success but the timer keeps its value, which a later kGetLatency
      // reveals.
      if (port.spec.latencyIgnored) return LIBUSB_SUCCESS;
      if (!bridge.setLatency(static_cast<std::uint8_t>(value))) return LIBUSB_ERROR_PIPE;
      port.state.latencyMs = bridge.latency();
      return LIBUSB_SUCCESS;
    case kGetLatency:
      if (length < 1) return LIBUSB_ERROR_OVERFLOW;
      data[0] = bridge.latency();
      return 1;
    case kBitMode:
      // The mode is the high byte of value: 0x4000 selects mode 0x40, and the low byte is dropped.
      bridge.setBitMode(static_cast<std::uint8_t>(value >> 8));
      port.state.bitMode = bridge.bitMode();
      return LIBUSB_SUCCESS;
    default:
      return LIBUSB_ERROR_PIPE;
  }
}

int Bus::controlTransfer(libusb_device_handle* handle, std::uint8_t requestType,
                         std::uint8_t request, std::uint16_t value, std::uint16_t /*index*/,
                         unsigned char* data, std::uint16_t length, unsigned int timeoutMs) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_control_transfer");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  // Tested before the request is looked at, so a wedged port times out on every control request,
  // even one it would otherwise stall.
  if (port->spec.wedged) return wedgedTransfer(*port, timeoutMs);
  now_ += kPacketTime;
  if (requestType != kVendorOut && requestType != kVendorIn) return LIBUSB_ERROR_PIPE;
  return vendorRequest(*port, request, value, data, length);
}

}  // namespace usbsim
