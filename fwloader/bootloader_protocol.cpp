// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/bootloader_protocol.h"

#include <array>
#include <chrono>
#include <string>
#include <tuple>

namespace fwloader {
namespace {

constexpr std::uint8_t kAck = 'o';
constexpr std::array<std::uint8_t, 1> kGreeting{'b'};
constexpr std::array<std::uint8_t, 1> kErase{'e'};
constexpr std::array<std::uint8_t, 2> kVerify{'t', 'f'};
constexpr std::array<std::uint8_t, 1> kLeave{'q'};

// After the port cycle the device is looked for again at its place on the bus: it may be the
// same device, or a new one that Linux lists a few hundred ms later, ahead of the others.
constexpr std::chrono::milliseconds kPollInterval{100};
constexpr int kPolls = 100;  // about 10 s

// Where the device sits; empty when the backend cannot say, and its list index is used.
struct Place {
  std::uint32_t index = 0;
  std::string path;
};

bool OpenDevice(const Place& place, d2xx::Handle& handle, bool& accessDenied) {
  const d2xx::Status status =
      place.path.empty() ? d2xx::open(place.index, handle) : d2xx::openLocation(place.path, handle);
  if (status == d2xx::kAccessDenied) accessDenied = true;
  return status == d2xx::kOk;
}

// Polls until the device at `place` opens. Anything but a setting the backend refuses counts
// as "not there yet": nothing listed there, the old device lingering dead, an I/O error, and
// an access refusal, as udev may set the new device node's permissions only after a while.
// A device known only by its index gets one try: after a re-enumeration its index means
// nothing.
bool ReopenDevice(const Place& place, d2xx::Handle& handle, bool& accessDenied) {
  if (place.path.empty()) return OpenDevice(place, handle, accessDenied);
  for (int poll = 0;; ++poll) {
    const d2xx::Status status = d2xx::openLocation(place.path, handle);
    if (status == d2xx::kOk) return true;
    if (status == d2xx::kBadSetting || status == d2xx::kNotSupported || poll == kPolls) {
      if (status == d2xx::kAccessDenied) accessDenied = true;
      return false;
    }
    d2xx::pause(kPollInterval);
  }
}

// Closes the handle of a failed step and gives no result.
d2xx::Handle abandon(d2xx::Handle handle) {
  std::ignore = d2xx::close(handle);
  return d2xx::kNoHandle;
}

}  // namespace

bool WriteAll(d2xx::Handle handle, std::span<const std::uint8_t> bytes) {
  std::uint32_t written = 0;
  const auto length = static_cast<std::uint32_t>(bytes.size());
  return d2xx::write(handle, bytes.data(), length, written) == d2xx::kOk && written == length;
}

d2xx::Handle OpenBootLoader(std::uint32_t index) {
  bool accessDenied = false;
  return OpenBootLoader(index, accessDenied);
}

d2xx::Handle OpenBootLoader(std::uint32_t index, bool& accessDenied) {
  d2xx::Handle handle = d2xx::kNoHandle;
  Place place{index, {}};
  if (!OpenDevice(place, handle, accessDenied)) return d2xx::kNoHandle;
  if (d2xx::location(handle, place.path) != d2xx::kOk) place.path.clear();
  const bool cycled = d2xx::cyclePort(handle) == d2xx::kOk;
  std::ignore = d2xx::close(handle);
  if (!cycled) return d2xx::kNoHandle;

  if (!ReopenDevice(place, handle, accessDenied)) return d2xx::kNoHandle;
  if (d2xx::resetDevice(handle) != d2xx::kOk ||
      d2xx::setTimeouts(handle, kReadTimeoutMs, 0) != d2xx::kOk) {
    return abandon(handle);
  }
  const bool purged = d2xx::purge(handle, d2xx::kPurgeRxTx) == d2xx::kOk;
  std::ignore = d2xx::close(handle);
  if (!purged) return d2xx::kNoHandle;

  if (!OpenDevice(place, handle, accessDenied)) return d2xx::kNoHandle;
  if (!WriteAll(handle, kGreeting)) return abandon(handle);
  std::array<std::uint8_t, kGreetingRequest> reply{};
  std::uint32_t got = 0;
  if (d2xx::read(handle, reply.data(), kGreetingRequest, got) != d2xx::kOk ||
      got < kGreetingMinimum) {
    return abandon(handle);
  }
  return handle;
}

bool WaitAck(d2xx::Handle handle) {
  std::uint8_t byte = 0;
  std::uint32_t got = 0;
  return d2xx::read(handle, &byte, 1, got) == d2xx::kOk && got == 1 && byte == kAck;
}

bool EraseFlash(d2xx::Handle handle) {
  return WriteAll(handle, kErase) && WaitAck(handle);
}

VerifyResult VerifyFlash(d2xx::Handle handle, std::uint8_t expected) {
  if (!WriteAll(handle, kVerify)) return VerifyResult::LinkFailure;
  std::uint8_t byte = 0;
  std::uint32_t got = 0;
  if (d2xx::read(handle, &byte, 1, got) != d2xx::kOk || got != 1) {
    return VerifyResult::LinkFailure;
  }
  return byte == expected ? VerifyResult::Equal : VerifyResult::Differs;
}

bool LeaveBootLoader(d2xx::Handle handle) {
  return WriteAll(handle, kLeave);
}

}  // namespace fwloader
