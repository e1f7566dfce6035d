// SPDX-License-Identifier: GPL-3.0-or-later
// The bus's bulk transfers, through the FT245R model in modelled time.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>

#include "usbsim/bus.h"
#include "usbsim/ftdi_requests.h"

namespace usbsim {
namespace {

// Runs bulk transfers and clears halted endpoints, in modelled time. bulkTransfer checks the
// handle, the port, the claim and the halt in that order, then passes the data to the port's
// Ft245r with now_ and a deadline, and moves now_ to the end that comes back. A time-out of 0
// becomes an empty deadline, which means no limit. now_ and the port's state are shared with the
// control requests, so the public calls hold mutex_ throughout.
std::optional<Time> deadlineAfter(Time now, unsigned int timeoutMs) {
  if (timeoutMs == 0) return std::nullopt;
  return now + std::chrono::milliseconds(timeoutMs);
}

}  // namespace

// Also serves control transfers. A finite time-out passes in full on the modelled clock; with 0
// the clock stands still. The caller must hold mutex_.
int Bus::wedgedTransfer(Port& port, unsigned int timeoutMs) {
  if (timeoutMs == 0) {
    // It would wait for ever; counted, so that the test can say so instead of hanging.
    port.state.endlessWaits++;
  } else {
    now_ += std::chrono::milliseconds(timeoutMs);
  }
  return LIBUSB_ERROR_TIMEOUT;
}

int Bus::bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                      int length, int* transferred, unsigned int timeoutMs) {
  std::lock_guard lock(mutex_);
  *transferred = 0;
  Handle* h = handleFor(handle, "libusb_bulk_transfer");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  if (!h->claimed) {
    misuse("libusb_bulk_transfer on an interface not claimed");
    return LIBUSB_ERROR_IO;
  }
  if (port->halted.contains(endpoint)) return LIBUSB_ERROR_PIPE;
  if (port->spec.wedged) return wedgedTransfer(*port, timeoutMs);
  // A negative length counts as 0; cast directly, it would become an enormous span.
  const std::size_t size = static_cast<std::size_t>(std::max(length, 0));
  if (endpoint == kBulkOut) {
    const OutResult out =
        port->bridge->write(std::span(data, size), now_, deadlineAfter(now_, timeoutMs));
    *transferred = static_cast<int>(out.written);
    // The maximum keeps the clock from running backwards.
    now_ = std::max(now_, out.end);
    // The count is already stored, so the caller learns how many bytes went out before the error.
    if (out.failed) return LIBUSB_ERROR_IO;
    return out.timedOut ? LIBUSB_ERROR_TIMEOUT : LIBUSB_SUCCESS;
  }
  if (endpoint != kBulkIn) return LIBUSB_ERROR_PIPE;
  port->state.largestIn = std::max(port->state.largestIn, size);
  if (port->state.shortestInTimeoutMs == 0 || timeoutMs < port->state.shortestInTimeoutMs) {
    port->state.shortestInTimeoutMs = timeoutMs;
  }
  // unplugAfter limits the data bytes delivered over the bridge's whole life, not in this one
  // transfer.
  const InResult result = port->bridge->read(
      std::span(data, size), now_, deadlineAfter(now_, timeoutMs), port->spec.unplugAfter);
  now_ = std::max(now_, result.end);
  *transferred = static_cast<int>(result.length);
  switch (result.kind) {
    case InResult::Complete:
      return LIBUSB_SUCCESS;
    case InResult::TimedOut:
      return LIBUSB_ERROR_TIMEOUT;
    case InResult::Overflow:
      return LIBUSB_ERROR_OVERFLOW;
    case InResult::Unplugged:
      // From here the port is marked as unplugged; the bytes that came before are still reported
      // in *transferred.
      port->state.plugged = false;
      return LIBUSB_ERROR_NO_DEVICE;
  }
  return LIBUSB_ERROR_OTHER;
}

int Bus::clearHalt(libusb_device_handle* handle, unsigned char endpoint) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_clear_halt");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  if (endpoint != kBulkIn && endpoint != kBulkOut) return LIBUSB_ERROR_NOT_FOUND;
  // erase returns 0 for an endpoint that was not halted, so clearing a healthy one succeeds
  // without being counted.
  if (port->halted.erase(endpoint) != 0) port->state.haltsCleared++;
  return LIBUSB_SUCCESS;
}

}  // namespace usbsim
