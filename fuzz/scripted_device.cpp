// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/scripted_device.h"

#include <algorithm>
#include <cstring>

namespace fuzz {

// Plays a device from a script. Each device call takes one step through next(), which raises the
// shared call number and looks for an event planned for it; the helpers turn that event into a
// byte count and a status. Call numbers run across all kinds of call, so an extra next() would
// shift every later event. If two events name the same call, the first in the list wins.
const ScriptedDevice::Event* ScriptedDevice::next() {
  ++calls_;
  const auto it = std::find_if(events_.begin(), events_.end(),
                               [this](const Event& event) { return event.call == calls_; });
  return it == events_.end() ? nullptr : &*it;
}

// An event's count is a ceiling: a count of 5 on a write of 3 bytes still moves 3.
std::uint32_t ScriptedDevice::moved(const Event* event, std::uint32_t length) {
  if (event == nullptr) return length;
  switch (event->action) {
    case Action::Short:
    case Action::FailAfterSome:
      return std::min(event->count, length);
    case Action::Fail:
    case Action::Timeout:
      break;
  }
  return 0;
}

d2xx::Status ScriptedDevice::statusOf(const Event* event) {
  if (event == nullptr) return d2xx::kOk;
  const bool fails = event->action == Action::Fail || event->action == Action::FailAfterSome;
  return fails ? failureOf(event) : d2xx::kOk;
}

// The action is not looked at, so for calls that move no data even a Short or Timeout event is a
// failure.
d2xx::Status ScriptedDevice::failureOf(const Event* event) {
  if (event == nullptr) return d2xx::kOk;
  return event->count == 1 ? d2xx::kAccessDenied : d2xx::kIoError;
}

d2xx::Status ScriptedDevice::createDeviceList(std::uint32_t& count) {
  count = 0;
  if (const Event* event = next()) return failureOf(event);
  count = deviceCount_;
  return d2xx::kOk;
}

d2xx::Status ScriptedDevice::open(std::uint32_t index, d2xx::Handle& handle) {
  handle = d2xx::kNoHandle;
  if (const Event* event = next()) return failureOf(event);
  if (index >= deviceCount_) return d2xx::kIoError;
  // A device is opened by one handle at a time, as a real bridge is.
  const bool taken = std::any_of(open_.begin(), open_.end(),
                                 [index](const auto& entry) { return entry.second == index; });
  if (taken) return d2xx::kIoError;
  handle = nextHandle_++;
  open_[handle] = index;
  return d2xx::kOk;
}

d2xx::Status ScriptedDevice::close(d2xx::Handle handle) {
  // The handle is dropped before the event is looked up, so a close planned to fail still frees
  // the device.
  if (open_.erase(handle) == 0) strayClose_ = true;
  return failureOf(next());
}

d2xx::Status ScriptedDevice::setTimeouts(d2xx::Handle, std::uint32_t readMs, std::uint32_t) {
  readTimeout_ = std::chrono::milliseconds(readMs);
  return failureOf(next());
}

d2xx::Status ScriptedDevice::purge(d2xx::Handle, std::uint32_t) {
  return failureOf(next());
}

d2xx::Status ScriptedDevice::write(d2xx::Handle, const std::uint8_t*, std::uint32_t length,
                                   std::uint32_t& written) {
  const Event* event = next();
  written = moved(event, length);
  return statusOf(event);
}

d2xx::Status ScriptedDevice::read(d2xx::Handle, std::uint8_t* data, std::uint32_t length,
                                  std::uint32_t& got) {
  const Event* event = next();
  // Limited by both the event and the replies left: 10 bytes asked for with 4 left gives 4.
  got = static_cast<std::uint32_t>(std::min<std::size_t>(moved(event, length), replies_.size()));
  if (got != 0) std::memcpy(data, replies_.data(), got);
  replies_ = replies_.subspan(got);
  // A read that falls short costs the whole time-out, and at least 1 ms, so the clock moves on
  // even with a time-out of 0.
  elapsed_ += got < length ? std::max(readTimeout_, std::chrono::milliseconds(1))
                           : std::chrono::milliseconds(1);
  return statusOf(event);
}

d2xx::Status ScriptedDevice::resetDevice(d2xx::Handle) {
  return failureOf(next());
}

d2xx::Status ScriptedDevice::cyclePort(d2xx::Handle) {
  return failureOf(next());
}

}  // namespace fuzz
