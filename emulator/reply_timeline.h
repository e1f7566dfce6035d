// When the bytes a device queues reach the host across its FTDI bridge.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "emulator/link_time.h"

namespace emu {

// Data bytes in one USB packet from the bridge: 64, less 2 status bytes.
inline constexpr std::uint64_t kPacketData = 62;

// The bytes cross the serial side one after another at the rate (0: at once). The bridge sends a
// packet as soon as it holds 62 data bytes, and fewer only when its latency timer expires (no
// timer: at once). The timer restarts with every packet sent, and an idle bridge sends a
// status-only packet each time it expires, as FTDI bridges do; so a lone reply waits for the
// next expiry. Times passed in must not go back.
class ReplyTimeline {
 public:
  ReplyTimeline() = default;
  ReplyTimeline(std::uint32_t rate, std::uint32_t latencyMs);

  // `count` more bytes, ready to cross at `ready` or once the bytes before them have.
  void add(std::uint64_t count, Time ready);
  // The bytes that have reached the host by `now` and are not taken yet.
  [[nodiscard]] std::uint64_t available(Time now);
  // The host took `count` of the available bytes.
  void take(std::uint64_t count) { taken_ += count; }
  // When `count` bytes will be available: nothing when fewer are on their way, the time of the
  // last `available` call when they already are.
  [[nodiscard]] std::optional<Time> availableAt(std::uint64_t count) const;
  // A purge at `now`: every byte not taken yet is gone, also those still crossing.
  void purge(Time now);

 private:
  // Bytes added together; `first` numbers the first of them among all bytes ever added, and
  // `start` is when it begins to cross.
  struct Run {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    Time start{};
  };
  // How far the bridge has sent, and when its last packet went.
  struct Bridge {
    std::uint64_t sent = 0;
    Time lastPacket{};
  };

  // When byte `index` has crossed; it must be one not sent yet.
  [[nodiscard]] Time arrival(std::uint64_t index) const;
  [[nodiscard]] std::uint64_t arrivedBy(Time t) const;
  // Moves `bridge` on to its next packet with data, with the latency timer on; false when no
  // byte is on its way.
  [[nodiscard]] bool nextPacket(Bridge& bridge) const;

  std::uint32_t rate_ = 0;
  Time latency_{};
  std::deque<Run> runs_;  // from the first run not wholly sent
  std::uint64_t added_ = 0;
  std::uint64_t taken_ = 0;
  Time lineFree_{};  // when the serial side has sent all it was given
  Time seen_{};      // the latest `now`: what is added later cannot have crossed before it
  Bridge bridge_;
};

}  // namespace emu
