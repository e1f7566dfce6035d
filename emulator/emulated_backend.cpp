// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/emulated_backend.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include "emulator/bootloader.h"
#include "emulator/chip_models.h"
#include "emulator/programmer.h"

namespace emu {
namespace {

constexpr d2xx::Status kFailed = d2xx::kIoError;
constexpr std::size_t kLoggedHead = 16;
// Bulk reads of the libftdi backend's size, so that both paths wait alike.
constexpr std::size_t kHostTransfer = 16384;
// The read side of a purge: what the bridge and the host hold for the host.
constexpr std::uint32_t kPurgeToHost = 1;

// `place` is the device's place on the bus, from 1.
std::unique_ptr<Device> makeDevice(DeviceKind kind, const Config& config, const ChipModel& chip,
                                   std::uint32_t place) {
  switch (kind) {
    case DeviceKind::Programmer:
      return std::make_unique<Programmer>(config, chip, place);
    case DeviceKind::Bootloader:
      return makeBootloader(config);
    case DeviceKind::Other:
      break;
  }
  return std::make_unique<SilentDevice>();
}

}  // namespace

EmulatedBackend::EmulatedBackend(Config config) : config_(std::move(config)) {
  std::string error;
  const auto chip = chipFor(config_, error);
  if (!chip) throw std::invalid_argument(error);
  for (DeviceKind kind : config_.devices) {
    Slot slot;
    slot.device = makeDevice(kind, config_, *chip, static_cast<std::uint32_t>(slots_.size() + 1));
    slot.bridge = BridgeTiming(config_.rate, std::chrono::milliseconds(config_.latencyMs),
                               config_.jitterSeed);
    // What a device was still sending when the emulation began waits in its bridge.
    for (const ReadyRun& run : slot.device->takeReadyRuns()) {
      if (config_.timed()) slot.bridge.add(run.count, run.ready);
    }
    slots_.push_back(std::move(slot));
  }
  if (!config_.trace.empty()) trace_ = std::fopen(config_.trace.c_str(), "w");
}

EmulatedBackend::~EmulatedBackend() {
  if (trace_ != nullptr) std::fclose(trace_);
}

Programmer* EmulatedBackend::programmer(std::size_t index) {
  return dynamic_cast<Programmer*>(slots_.at(index).device.get());
}

Time EmulatedBackend::elapsed() const {
  return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now() - origin_);
}

Time EmulatedBackend::hostStart(const Slot& slot) const {
  // The caller's own delay, up to the longest turnaround, is taken as part of the modelled
  // one, so that this process waking late on a busy machine does not add up over thousands of
  // transfers.
  return std::max(slot.hostFree, elapsed() - kTurnaroundHigh);
}

bool EmulatedBackend::hits(const char* kind, std::uint32_t count) const {
  return config_.faultAt(kind, count) != nullptr;
}

bool EmulatedBackend::countCall(Slot& slot) {
  slot.callCount++;
  if (const Fault* unplug = config_.fault("unplug")) {
    if (slot.callCount >= unplug->at) slot.unplugged = true;
  }
  return !slot.unplugged;
}

EmulatedBackend::Slot* EmulatedBackend::slotFor(d2xx::Handle handle) {
  const auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &slots_[it->second];
}

std::optional<std::size_t> EmulatedBackend::listedSlot(std::uint32_t index) const {
  for (std::size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].listed && index-- == 0) return at;
  }
  return std::nullopt;
}

void EmulatedBackend::setPlugged(std::size_t index, bool plugged) {
  std::lock_guard lock(mutex_);
  Slot& slot = slots_.at(index);
  slot.listed = plugged;
  slot.unplugged = !plugged;
  if (plugged) {
    // A new device to the host: the handles of the old one stay dead.
    std::erase_if(handles_, [index](const auto& entry) { return entry.second == index; });
    slot.open = false;
    slot.device->discard(slot.device->queued());
    slot.held = 0;
  }
  changed_.notify_all();
}

d2xx::Status EmulatedBackend::createDeviceList(std::uint32_t& count) {
  std::lock_guard lock(mutex_);
  count = static_cast<std::uint32_t>(
      std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.listed; }));
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::open(std::uint32_t listIndex, d2xx::Handle& handle) {
  std::lock_guard lock(mutex_);
  handle = d2xx::kNoHandle;
  const std::optional<std::size_t> found = listedSlot(listIndex);
  if (!found) return kFailed;
  const std::size_t index = *found;
  Slot& slot = slots_[index];
  if (!countCall(slot)) return kFailed;
  // As the system's access rules refuse a user the device, before it is ever reached.
  if (hits("denied", ++slot.openCount)) return d2xx::kAccessDenied;
  if (config_.busy) return d2xx::kDeviceBusy;
  // A device is opened by one handle at a time, so a handle left open shows up here.
  if (slot.open) return kFailed;
  slot.open = true;
  slot.readTimeout = Time{};
  slot.calls.opens++;
  handle = nextHandle_++;
  handles_[handle] = index;
  traceEvent(index, "open");
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::close(d2xx::Handle handle) {
  std::lock_guard lock(mutex_);
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return kFailed;
  const std::size_t index = it->second;
  handles_.erase(it);
  Slot& slot = slots_[index];
  slot.open = false;
  slot.calls.closes++;
  traceEvent(index, "close");
  changed_.notify_all();
  if (!countCall(slot) || hits("closefail", slot.calls.closes)) return kFailed;
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::setTimeouts(d2xx::Handle handle, std::uint32_t readMs,
                                          std::uint32_t /*writeMs*/) {
  std::lock_guard lock(mutex_);
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  slot->calls.readTimeouts.push_back(readMs);
  slot->readTimeout = std::chrono::milliseconds(readMs);
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::purge(d2xx::Handle handle, std::uint32_t mask) {
  std::lock_guard lock(mutex_);
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  slot->calls.purges++;
  if ((mask & kPurgeToHost) != 0) {
    // Only the bridge's buffer and what the host held are emptied: the device goes on.
    const std::uint64_t inBridge =
        config_.timed() ? slot->bridge.flushToHost(hostStart(*slot))
                        : std::min<std::uint64_t>(slot->device->queued(), kTransmitBuffer);
    slot->device->discard(slot->held + inBridge);
    slot->held = 0;
    changed_.notify_all();
  }
  traceEvent(handles_[handle], "purge");
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::write(d2xx::Handle handle, const std::uint8_t* data,
                                    std::uint32_t length, std::uint32_t& written) {
  std::unique_lock lock(mutex_);
  written = 0;
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  const std::span<const std::uint8_t> bytes(data, length);
  slot->writeCount++;
  slot->calls.writeHeads.emplace_back(data, data + std::min<std::size_t>(length, kLoggedHead));
  slot->calls.writeLengths.push_back(length);
  if (hits("writefail", slot->writeCount) || !slot->device->acceptsWrite(bytes)) return kFailed;
  // A short write delivers half of the bytes and says so in the count.
  std::uint32_t taken = hits("shortwrite", slot->writeCount) ? length / 2 : length;
  // A bus error in the middle of the transfer: its first packets went out.
  const std::optional<std::size_t> cutAt = slot->device->cutsWrite(taken);
  const bool cut = cutAt.has_value();
  if (cut) taken = static_cast<std::uint32_t>(*cutAt);
  trace(handles_[handle], ">", data, taken);
  written = taken;
  if (!config_.timed()) {
    slot->device->receiveAt(bytes.first(taken), elapsed());
    std::ignore = slot->device->takeReadyRuns();
    traceNotes(handles_[handle], *slot->device);
    return cut ? kFailed : d2xx::kOk;
  }
  const OutTransfer out = slot->bridge.write(taken, hostStart(*slot), std::nullopt);
  slot->hostFree = out.end;
  slot->device->receiveAt(bytes.first(taken), out.read);
  for (const ReadyRun& run : slot->device->takeReadyRuns()) slot->bridge.add(run.count, run.ready);
  traceNotes(handles_[handle], *slot->device);
  lock.unlock();
  changed_.notify_all();
  std::this_thread::sleep_until(origin_ + out.end);
  return cut ? kFailed : d2xx::kOk;
}

d2xx::Status EmulatedBackend::read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                                   std::uint32_t& got) {
  std::unique_lock lock(mutex_);
  got = 0;
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  slot->readCount++;
  if (hits("readfail", slot->readCount)) return kFailed;
  const std::size_t index = handles_[handle];
  const auto hand = [&](std::uint64_t arrived) {
    const std::size_t count =
        slot->device->take(data + got, std::min<std::uint64_t>(arrived, length - got));
    got += static_cast<std::uint32_t>(count);
    return arrived - count;
  };
  // Instant replies are all there already, so only a modelled link is worth waiting for.
  slot->held = config_.timed() ? hand(slot->held) : 0;
  if (!config_.timed()) {
    std::ignore = hand(length);
    if (got < length) skipped_ += slot->readTimeout;
  }
  const Time deadline = elapsed() + slot->readTimeout;
  while (config_.timed() && got < length) {
    const Time start = hostStart(*slot);
    if (start >= deadline) break;
    const InTransfer in = slot->bridge.read(kHostTransfer, start, deadline);
    slot->hostFree = in.end;
    while (elapsed() < in.end) {
      changed_.wait_until(lock, origin_ + in.end);
      slot = slotFor(handle);
      if (slot == nullptr) return kFailed;  // closed meanwhile
    }
    slot->held = hand(slot->held + in.data);
    if (in.kind == InTransfer::TimedOut) break;
  }
  trace(index, "<", data, got);
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::resetDevice(d2xx::Handle handle) {
  std::lock_guard lock(mutex_);
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  slot->calls.resets++;
  slot->device->resetDevice();
  traceEvent(handles_[handle], "device reset");
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::cyclePort(d2xx::Handle handle) {
  std::lock_guard lock(mutex_);
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  slot->calls.portCycles++;
  slot->device->cyclePort();
  traceEvent(handles_[handle], "port cycle");
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::describe(std::uint32_t listIndex, d2xx::DeviceInfo& info) {
  std::lock_guard lock(mutex_);
  const std::optional<std::size_t> found = listedSlot(listIndex);
  if (!found) return d2xx::kDeviceNotFound;
  const std::size_t index = *found;
  const bool programmerBridge = dynamic_cast<SilentDevice*>(slots_[index].device.get()) == nullptr;
  info = d2xx::DeviceInfo{};
  info.path = "1-" + std::to_string(index + 1);
  info.id = d2xx::UsbId{0x0403, 0x6001};
  info.manufacturer = "FTDI";
  // An unrelated device stands for somebody's serial adapter.
  info.product = programmerBridge ? "FT245R USB FIFO" : "FT232R USB UART";
  info.serial = "EMU" + std::to_string(10001 + index);
  info.driver = "ftdi_sio";
  info.tty = "/dev/ttyUSB" + std::to_string(index);
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::location(d2xx::Handle handle, std::string& path) {
  std::lock_guard lock(mutex_);
  const auto it = handles_.find(handle);
  if (it == handles_.end()) return d2xx::kInvalidHandle;
  path = "1-" + std::to_string(it->second + 1);
  return d2xx::kOk;
}

d2xx::Status EmulatedBackend::openLocation(std::string_view path, d2xx::Handle& handle) {
  handle = d2xx::kNoHandle;
  std::uint32_t listIndex = 0;
  {
    std::lock_guard lock(mutex_);
    std::size_t index = 0;
    for (; index < slots_.size() && path != "1-" + std::to_string(index + 1); ++index) {
      if (slots_[index].listed) ++listIndex;
    }
    if (index == slots_.size() || !slots_[index].listed) return d2xx::kDeviceNotFound;
  }
  return open(listIndex, handle);
}

void EmulatedBackend::pause(std::chrono::milliseconds duration) {
  if (config_.timed()) {
    std::this_thread::sleep_for(duration);
    return;
  }
  std::lock_guard lock(mutex_);
  skipped_ += duration;
}

std::chrono::steady_clock::time_point EmulatedBackend::now() {
  std::lock_guard lock(mutex_);
  return std::chrono::steady_clock::now() + skipped_;
}

d2xx::Status EmulatedBackend::latencyTimer(d2xx::Handle handle, std::uint8_t& ms) {
  std::lock_guard lock(mutex_);
  Slot* slot = slotFor(handle);
  if (slot == nullptr || !countCall(*slot)) return kFailed;
  ms = static_cast<std::uint8_t>(config_.latencyMs != 0 ? config_.latencyMs : 1);
  return d2xx::kOk;
}

void EmulatedBackend::trace(std::size_t index, const char* direction, const std::uint8_t* data,
                            std::uint32_t length) {
  if (trace_ == nullptr) return;
  constexpr std::uint32_t kPerLine = 32;
  std::fprintf(trace_, "dev%zu %s %u bytes\n", index,
               direction[0] == '>' ? "host -> device" : "device -> host", length);
  for (std::uint32_t at = 0; at < length; at += kPerLine) {
    std::fprintf(trace_, "dev%zu %s", index, direction);
    for (std::uint32_t i = at; i < length && i < at + kPerLine; ++i) {
      std::fprintf(trace_, " %02X", data[i]);
    }
    std::fputc('\n', trace_);
  }
  std::fflush(trace_);
}

void EmulatedBackend::traceEvent(std::size_t index, const char* event) {
  if (trace_ == nullptr) return;
  std::fprintf(trace_, "dev%zu %s\n", index, event);
  std::fflush(trace_);
}

void EmulatedBackend::traceNotes(std::size_t index, Device& device) {
  // Taken even without a trace, so that they do not pile up.
  for (const std::string& line : device.takeNotes()) traceEvent(index, line.c_str());
}

}  // namespace emu
