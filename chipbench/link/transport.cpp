#include "chipbench/link/transport.h"

#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "chipbench/link/discovery.h"
#include "chipbench/link/frame_codec.h"
#include "chipbench/link/result_codes.h"

namespace chipbench {
namespace {

constexpr std::size_t kMaxTrailer = 4;

// After an exchange that ended early the programmer may still be sending: the rest of a read
// stream, erase ticks, a late reply. A purge empties only the bridge's buffers, so the line is
// read until it has been quiet before the next request goes out. Quiet is longer than any gap
// in what the programmer sends by itself: an erase tick (20 ms, 24 ms at most) behind a
// latency timer still at its power-up 16 ms.
constexpr std::uint32_t kQuietMs = 50;
// The longest the programmer sends by itself is the erase of a 16 MiB flash, 1600 ticks of up
// to 24 ms (38.4 s); its 16 MiB read stream takes 16.8 s at the bridge's 1 MB/s. A drain read
// lasts at most the quiet time, so this many cover 40 s. Reads of 64 KiB take longer than the
// quiet time to fill at that rate.
constexpr int kDrainReads = 800;
constexpr std::uint32_t kDrainChunk = 64 * 1024;

// The handles whose last exchange ended early, with the backend generation they belong to.
std::mutex unsettledMutex;
std::unordered_map<d2xx::Handle, std::uint64_t> unsettledHandles;

void markUnsettled(d2xx::Handle handle) {
  std::lock_guard lock(unsettledMutex);
  unsettledHandles[handle] = d2xx::backendGeneration();
}

bool unsettled(d2xx::Handle handle) {
  std::lock_guard lock(unsettledMutex);
  const auto it = unsettledHandles.find(handle);
  return it != unsettledHandles.end() && it->second == d2xx::backendGeneration();
}

// True once a read of the quiet time brought nothing.
bool drainLine(d2xx::Handle handle) {
  if (d2xx::setTimeouts(handle, kQuietMs, 0) != d2xx::kOk) return false;
  std::vector<std::uint8_t> sink(kDrainChunk);
  bool quiet = false;
  for (int i = 0; i < kDrainReads && !quiet; ++i) {
    std::uint32_t got = 0;
    if (d2xx::read(handle, sink.data(), kDrainChunk, got) != d2xx::kOk) break;
    quiet = got == 0;
  }
  const bool restored = d2xx::setTimeouts(handle, kLinkReadTimeoutMs, 0) == d2xx::kOk;
  if (!quiet || !restored) return false;
  std::lock_guard lock(unsettledMutex);
  unsettledHandles.erase(handle);
  return true;
}

// Sends a request and reads its fixed-length reply. A short reply is a failure: reading
// half an ID or supply setting as if it were whole gives a plainly wrong result.
unsigned simpleQuery(d2xx::Handle handle, std::uint8_t command, std::uint8_t argument,
                     std::span<std::uint8_t> reply) {
  if (!sendRequest(handle, command, argument)) return kResultFailed;
  std::uint32_t got = 0;
  const auto length = static_cast<std::uint32_t>(reply.size());
  if (linkRead(handle, reply.data(), length, got) != d2xx::kOk || got != length) {
    return kResultFailed;
  }
  return kResultOk;
}

}  // namespace

bool sendRequest(d2xx::Handle handle, std::uint8_t command, std::uint8_t argument,
                 std::span<const std::uint8_t> trailer) {
  std::ignore = d2xx::purge(handle, d2xx::kPurgeRxTx);
  if (unsettled(handle) && !drainLine(handle)) return false;
  const EscapedFrame frame = escapeFrame(buildFrame(command, argument));
  std::array<std::uint8_t, 8 + kMaxTrailer> message{};
  if (trailer.size() > kMaxTrailer) return false;
  std::copy(frame.view().begin(), frame.view().end(), message.begin());
  std::copy(trailer.begin(), trailer.end(),
            message.begin() + static_cast<std::ptrdiff_t>(frame.length));
  const auto length = static_cast<std::uint32_t>(frame.length + trailer.size());
  std::uint32_t written = 0;
  return linkWrite(handle, message.data(), length, written) == d2xx::kOk && written == length;
}

d2xx::Status linkRead(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t& got) {
  const d2xx::Status status = d2xx::read(handle, data, length, got);
  if (status != d2xx::kOk || got < length) markUnsettled(handle);
  return status;
}

d2xx::Status linkWrite(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& written) {
  const d2xx::Status status = d2xx::write(handle, data, length, written);
  if (status != d2xx::kOk || written < length) markUnsettled(handle);
  return status;
}

unsigned queryIdentity(d2xx::Handle handle, IdentityReply& reply) {
  reply.fill(0);
  if (!sendRequest(handle, kCmdIdentity, 0)) return kResultFailed;
  std::uint32_t got = 0;
  const auto status = linkRead(handle, reinterpret_cast<std::uint8_t*>(reply.data()), 16, got);
  reply[got < 16 ? got : 16] = 0;
  return status == d2xx::kOk && got == 16 ? kResultOk : kResultFailed;
}

unsigned querySupply(d2xx::Handle handle, bool& fiveVolt) {
  std::array<std::uint8_t, 4> reply{};
  if (simpleQuery(handle, kCmdSupply, 0, reply) != kResultOk) return kResultFailed;
  const auto c = [&](std::size_t i) { return static_cast<char>(reply[i]); };
  const unsigned reading = 256U * hexPairToByte(c(0), c(1)) + hexPairToByte(c(2), c(3));
  fiveVolt = reading < 301;
  return kResultOk;
}

unsigned readJedecId(d2xx::Handle handle, std::uint8_t position,
                     std::array<std::uint8_t, 3>& jedec) {
  return simpleQuery(handle, kCmdJedecId, position, jedec);
}

unsigned readShortId(d2xx::Handle handle, std::uint8_t position, std::uint16_t& shortId) {
  std::array<std::uint8_t, 2> reply{};
  if (simpleQuery(handle, kCmdShortId, position, reply) != kResultOk) return kResultFailed;
  shortId = static_cast<std::uint16_t>(reply[0] << 8 | reply[1]);
  return kResultOk;
}

}  // namespace chipbench
