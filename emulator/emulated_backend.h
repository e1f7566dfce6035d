// SPDX-License-Identifier: GPL-3.0-or-later
// The device calls served by emulated devices instead of USB ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "emulator/bridge_timing.h"
#include "emulator/config.h"
#include "emulator/device.h"
#include "emulator/link_time.h"

namespace emu {

class Programmer;

// What one device has seen of the calls, for tests.
struct CallLog {
  std::uint32_t opens = 0;
  std::uint32_t closes = 0;
  std::uint32_t purges = 0;
  std::uint32_t resets = 0;
  std::uint32_t portCycles = 0;
  std::vector<std::uint32_t> readTimeouts;            // every read time-out set, in order
  std::vector<std::vector<std::uint8_t>> writeHeads;  // the first bytes of every write
  std::vector<std::uint32_t> writeLengths;
};

// With the link modelled in time (Config::timed), the bridge's timing rules (BridgeTiming) run
// in wall time: writes return once the bridge took their last packet, and reads make bulk
// transfers as the libftdi backend does, waiting without holding the lock, until the bytes
// asked for have reached the host or the read time-out set since the open (none: no wait) has
// passed. A purge empties only the bridge's buffers: the device goes on.
class EmulatedBackend final : public d2xx::Backend {
 public:
  explicit EmulatedBackend(Config config);
  ~EmulatedBackend() override;

  d2xx::Status createDeviceList(std::uint32_t& count) override;
  d2xx::Status open(std::uint32_t index, d2xx::Handle& handle) override;
  d2xx::Status close(d2xx::Handle handle) override;
  d2xx::Status setTimeouts(d2xx::Handle handle, std::uint32_t readMs,
                           std::uint32_t writeMs) override;
  d2xx::Status purge(d2xx::Handle handle, std::uint32_t mask) override;
  d2xx::Status write(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t& written) override;
  d2xx::Status read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override;
  d2xx::Status resetDevice(d2xx::Handle handle) override;
  d2xx::Status cyclePort(d2xx::Handle handle) override;
  // Fixed facts, as a bus would give them: "1-1", "1-2", ... and an FT245R's strings.
  d2xx::Status describe(std::uint32_t index, d2xx::DeviceInfo& info) override;
  // The `latency` setting, else the 1 ms the programs ask for on opening.
  d2xx::Status latencyTimer(d2xx::Handle handle, std::uint8_t& ms) override;
  // The same fixed places; a device opened by its place is opened by its index.
  d2xx::Status location(d2xx::Handle handle, std::string& path) override;
  d2xx::Status openLocation(std::string_view path, d2xx::Handle& handle) override;
  // Waits only when the link is modelled in time: otherwise no call ever waits.
  void pause(std::chrono::milliseconds duration) override;
  // Wall time; without a modelled link a read that times out returns at once, so its time-out
  // and each pause are added, and a caller's deadline passes as it would on a device.
  std::chrono::steady_clock::time_point now() override;

  // Test access; call only while no other thread uses the backend.
  [[nodiscard]] std::size_t deviceCount() const { return slots_.size(); }
  [[nodiscard]] Device& device(std::size_t index) { return *slots_.at(index).device; }
  [[nodiscard]] Programmer* programmer(std::size_t index);
  [[nodiscard]] const CallLog& calls(std::size_t index) const { return slots_.at(index).calls; }
  [[nodiscard]] bool isOpen(std::size_t index) const { return slots_.at(index).open; }
  // Pulls device `index` out of the bus (it leaves the list; its handles fail every call) or
  // plugs it in again, its bridge emptied as after power-up. Safe while other threads call.
  void setPlugged(std::size_t index, bool plugged);

 private:
  struct Slot {
    std::unique_ptr<Device> device;
    BridgeTiming bridge;
    std::uint64_t held = 0;  // arrived in the host's last transfer, not yet read
    Time readTimeout{};
    Time hostFree{};  // when the host's last transfer ended
    CallLog calls;
    bool open = false;
    bool unplugged = false;
    bool listed = true;  // on the bus: pulled out by setPlugged, it is not
    std::uint32_t callCount = 0;
    std::uint32_t openCount = 0;
    std::uint32_t writeCount = 0;
    std::uint32_t readCount = 0;
  };

  [[nodiscard]] Time elapsed() const;
  // When the host's next transfer starts.
  [[nodiscard]] Time hostStart(const Slot& slot) const;
  Slot* slotFor(d2xx::Handle handle);
  // The slot of a listed device by its place in the list.
  [[nodiscard]] std::optional<std::size_t> listedSlot(std::uint32_t index) const;
  bool hits(const char* kind, std::uint32_t count) const;
  bool countCall(Slot& slot);
  void trace(std::size_t index, const char* direction, const std::uint8_t* data,
             std::uint32_t length);
  void traceEvent(std::size_t index, const char* event);
  // What the device noted since the last call, such as the bits it flipped.
  void traceNotes(std::size_t index, Device& device);

  Config config_;
  std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  std::mutex mutex_;
  std::condition_variable changed_;  // new replies, a purge or a close: waiting reads look again
  std::vector<Slot> slots_;
  std::unordered_map<d2xx::Handle, std::size_t> handles_;
  d2xx::Handle nextHandle_ = 1;
  std::FILE* trace_ = nullptr;
  Time skipped_{};  // time-outs and pauses that took no wall time
};

}  // namespace emu
