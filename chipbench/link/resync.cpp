// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/resync.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "chipbench/link/discovery.h"
#include "chipbench/link/frame_codec.h"
#include "chipbench/link/line_state.h"
#include "chipbench/link/transport.h"

namespace chipbench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kIdentityText = "Morva-7259";
constexpr std::size_t kIdentityLength = 16;
// Short reads, so that silence is noticed and the identity's quiet end is checked quickly.
constexpr std::uint32_t kScanReadMs = 100;
constexpr std::uint32_t kScanChunk = 64 * 1024;
// Silence longer than this, outside an erase, means nothing is coming.
constexpr std::chrono::milliseconds kSilence{kLinkReadTimeoutMs};

// The programmer answers each block; once it does not, it no longer waits for bytes.
bool payUpload(d2xx::Handle handle, const PendingWork& work, ProgressSink& progress) {
  const std::uint32_t block = std::max<std::uint32_t>(work.uploadBlock, 1);
  const std::vector<std::uint8_t> erased(block, 0xFF);
  std::uint64_t owed = work.uploadOwed;
  std::uint32_t piece = block - std::min(work.blockFilled, block - 1);
  progress.progressBegin(
      static_cast<std::uint32_t>(std::min<std::uint64_t>((owed + block - 1) / block, 0xFFFF)));
  while (owed > 0) {
    const auto length = static_cast<std::uint32_t>(std::min<std::uint64_t>(piece, owed));
    std::uint32_t written = 0;
    if (d2xx::write(handle, erased.data(), length, written) != d2xx::kOk || written != length) {
      return false;
    }
    owed -= length;
    piece = block;
    progress.progressStep();
    std::array<std::uint8_t, 2> reply{};
    std::uint32_t got = 0;
    if (d2xx::read(handle, reply.data(), 2, got) != d2xx::kOk) return false;
    const bool finished =
        got < 2 || (reply[0] == 'E' && reply[1] == 'R') || (reply[0] == 'O' && reply[1] == 'K');
    if (finished) break;
  }
  return true;
}

bool sendIdentityRequest(d2xx::Handle handle) {
  const EscapedFrame frame = escapeFrame(buildFrame(kCmdIdentity, 0));
  const auto length = static_cast<std::uint32_t>(frame.length);
  std::uint32_t written = 0;
  return d2xx::write(handle, frame.bytes.data(), length, written) == d2xx::kOk && written == length;
}

bool isIdentity(const std::vector<std::uint8_t>& tail) {
  return tail.size() == kIdentityLength &&
         std::equal(kIdentityText.begin(), kIdentityText.end(), tail.begin());
}

bool endsWithTick(const std::vector<std::uint8_t>& tail) {
  return tail.size() >= 2 && tail[tail.size() - 2] == 'C' && tail.back() == 'L';
}

// Reads until the identity is the last thing that came and a short read brought nothing
// after it.
bool scanForIdentity(d2xx::Handle handle, const PendingWork& work, IdentityReply* identity) {
  const Clock::time_point start = d2xx::now();
  const Clock::time_point deadline = start + kLongestStream + std::max(work.erasing, kSilence);
  std::chrono::milliseconds allowedSilence = std::max(work.erasing, kSilence);
  Clock::time_point lastByte = start;
  std::vector<std::uint8_t> chunk(kScanChunk);
  std::vector<std::uint8_t> tail;
  bool candidate = false;
  while (true) {
    std::uint32_t got = 0;
    if (d2xx::read(handle, chunk.data(), kScanChunk, got) != d2xx::kOk) return false;
    const Clock::time_point now = d2xx::now();
    if (got == 0) {
      if (candidate) {
        if (identity != nullptr) {
          identity->fill(0);
          std::copy(tail.begin(), tail.end(), identity->begin());
        }
        return true;
      }
      if (now - lastByte > allowedSilence || now > deadline) return false;
      continue;
    }
    lastByte = now;
    const std::size_t keep = std::min<std::size_t>(got, kIdentityLength);
    tail.insert(tail.end(), chunk.begin() + (got - keep), chunk.begin() + got);
    if (tail.size() > kIdentityLength) {
      tail.erase(tail.begin(), tail.end() - static_cast<std::ptrdiff_t>(kIdentityLength));
    }
    candidate = isIdentity(tail);
    // Ticks: the programmer is erasing, and an erase may end in a long silence.
    if (endsWithTick(tail)) allowedSilence = std::max(allowedSilence, kSlowestErase);
    if (now > deadline) return false;
  }
}

}  // namespace

bool lineSettled(d2xx::Handle handle) {
  return !pendingWork(handle).has_value();
}

bool resynchronise(d2xx::Handle handle, ProgressSink& progress, IdentityReply* identity) {
  const std::optional<PendingWork> work = pendingWork(handle);
  if (!work) return true;
  // No purge first: it could drop block bytes still in the bridge, which the programmer then
  // still waits for. Whatever is on its way to the host is read and discarded below.
  bool found = work->uploadOwed == 0 || payUpload(handle, *work, progress);
  progress.progressBegin(0);
  found = found && sendIdentityRequest(handle) &&
          d2xx::setTimeouts(handle, kScanReadMs, 0) == d2xx::kOk &&
          scanForIdentity(handle, *work, identity);
  const bool restored = d2xx::setTimeouts(handle, kLinkReadTimeoutMs, 0) == d2xx::kOk;
  if (!found || !restored) return false;
  noteSettled(handle);
  return true;
}

}  // namespace chipbench
