#include "chipbench/link/reply_phases.h"

#include <algorithm>
#include <array>
#include <vector>

#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"

namespace chipbench {
namespace {

using Reply = std::array<std::uint8_t, 2>;

bool is(const Reply& reply, char first, char second) {
  return reply[0] == static_cast<std::uint8_t>(first) &&
         reply[1] == static_cast<std::uint8_t>(second);
}

// Reads one two-byte reply; false on a read error or fewer than two bytes.
bool readReply(d2xx::Handle handle, Reply& reply) {
  std::uint32_t got = 0;
  return linkRead(handle, reply.data(), 2, got) == d2xx::kOk && got == 2;
}

bool accepted(const Reply& reply, AcceptanceRule rule) {
  if (is(reply, 'E', 'R')) return false;
  return rule == AcceptanceRule::Flash || reply[0] == 'N' || reply[1] == 'X';
}

// A programmer that keeps sending ticks, or anything else, without ever finishing would hold
// the worker for ever; four times the chip's ticks is far more than any chip takes.
constexpr std::uint64_t kEraseRepliesPerTick = 4;

unsigned readFinalReply(d2xx::Handle handle) {
  Reply reply{};
  if (!readReply(handle, reply)) return kUploadFinalMissing;
  return is(reply, 'O', 'K') ? kResultOk : kUploadFinalNotOk;
}

}  // namespace

unsigned uploadBlocks(d2xx::Handle handle, ProgressSink& progress, std::uint32_t range,
                      std::uint32_t blockSize, std::uint32_t total, const std::uint8_t* source,
                      AcceptanceRule rule) {
  progress.progressBegin(range);
  const std::vector<std::uint8_t> erased(source == nullptr ? blockSize : 0, 0xFF);
  for (std::uint32_t sent = 0; sent < total; sent += blockSize) {
    progress.progressStep();
    const std::uint8_t* block = source != nullptr ? source + sent : erased.data();
    std::uint32_t written = 0;
    if (linkWrite(handle, block, blockSize, written) != d2xx::kOk || written != blockSize) {
      return kUploadBlockWriteFailed;
    }
    Reply reply{};
    if (!readReply(handle, reply)) return kUploadBlockReplyMissing;
    if (!accepted(reply, rule)) return kUploadRejected;
  }
  return readFinalReply(handle);
}

unsigned downloadStream(d2xx::Handle handle, ProgressSink& progress, std::uint32_t range,
                        std::uint32_t chunkSize, std::uint32_t total, std::uint8_t* destination,
                        DownloadStepping stepping) {
  progress.progressBegin(range);
  d2xx::Status status = d2xx::kOk;
  std::uint32_t received = 0;
  std::uint32_t readsWithData = 0;
  while (status == d2xx::kOk && received < total) {
    if (stepping == DownloadStepping::BeforeEveryRead) progress.progressStep();
    // Never more than the total: the destination holds exactly what was asked for.
    const std::uint32_t want = std::min(chunkSize, total - received);
    std::uint32_t got = 0;
    status = linkRead(handle, destination + received, want, got);
    if (got == 0) break;
    received += got;
    if (stepping == DownloadStepping::AfterEighthRead && ++readsWithData % 8 == 0) {
      progress.progressStep();
    }
  }
  return status == d2xx::kOk && received == total ? kResultOk : kResultFailed;
}

unsigned awaitEraseTicks(d2xx::Handle handle, ProgressSink& progress, std::uint32_t ticks) {
  progress.progressBegin(ticks);
  const std::uint64_t allowed = kEraseRepliesPerTick * ticks;
  std::uint32_t stepped = 0;
  for (std::uint64_t replies = 0; replies <= allowed; ++replies) {
    Reply reply{};
    std::uint32_t got = 0;
    const d2xx::Status status = linkRead(handle, reply.data(), 2, got);
    // A failed read is a read error whatever it brought, not a silent programmer.
    if (status != d2xx::kOk) return kEraseReadError;
    if (got == 0) return kEraseTimeout;
    if (got == 2 && is(reply, 'O', 'K')) {
      progress.progressSet(ticks);
      return kResultOk;
    }
    if (got == 2 && is(reply, 'E', 'R')) return kEraseError;
    // Ticks past the chip's count would carry the bar beyond its end and back at "OK".
    if (got == 2 && is(reply, 'C', 'L') && stepped < ticks) {
      progress.progressStep();
      ++stepped;
    }
  }
  return kEraseTimeout;
}

unsigned awaitBlockReplies(d2xx::Handle handle, ProgressSink& progress, std::uint32_t count) {
  progress.progressBegin(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    progress.progressStep();
    Reply reply{};
    if (!readReply(handle, reply)) return kUploadBlockReplyMissing;
    if (!accepted(reply, AcceptanceRule::Eeprom)) return kUploadRejected;
  }
  return readFinalReply(handle);
}

}  // namespace chipbench
