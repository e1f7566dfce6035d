// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/reply_phases.h"

#include <algorithm>
#include <array>
#include <vector>

#include "chipbench/link/line_state.h"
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

// A block is answered "NX", "OK" or "ER" and nothing else; anything else means the line is
// out of step, not an answer.
bool wellFormedBlockReply(const Reply& reply) {
  return is(reply, 'N', 'X') || is(reply, 'O', 'K') || is(reply, 'E', 'R');
}

bool accepted(const Reply& reply, AcceptanceRule rule) {
  if (is(reply, 'E', 'R')) return false;
  return rule == AcceptanceRule::Flash || reply[0] == 'N' || reply[1] == 'X';
}

// However short the chip's limit, an erase is waited for at least four times its tick count at
// the slowest tick a programmer sends (24 ms).
constexpr std::chrono::milliseconds kSlowTick{24};
constexpr std::uint32_t kTicksSlack = 4;

unsigned readFinalReply(d2xx::Handle handle) {
  Reply reply{};
  if (!readReply(handle, reply)) return kUploadFinalMissing;
  return is(reply, 'O', 'K') ? kResultOk : kUploadFinalNotOk;
}

// The programmer may still wait for every byte after the last one certainly sent.
void noteUploadOwed(d2xx::Handle handle, std::uint32_t total, std::uint32_t sent,
                    std::uint32_t blockSize) {
  if (sent >= total) return;
  notePending(handle, {std::chrono::milliseconds{0}, total - sent, blockSize, sent % blockSize});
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
      noteUploadOwed(handle, total, sent + std::min(written, blockSize), blockSize);
      return kUploadBlockWriteFailed;
    }
    Reply reply{};
    if (!readReply(handle, reply)) {
      noteUploadOwed(handle, total, sent + blockSize, blockSize);
      return kUploadBlockReplyMissing;
    }
    if (!wellFormedBlockReply(reply)) {
      noteUploadOwed(handle, total, sent + blockSize, blockSize);
      return kUploadBadReply;
    }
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

unsigned awaitEraseTicks(d2xx::Handle handle, ProgressSink& progress, std::uint32_t ticks,
                         std::chrono::milliseconds limit) {
  progress.progressBegin(ticks);
  const auto start = d2xx::now();
  // The firmware's ticks may stop, or go on past the chip's count, well before its "OK": the
  // chip is done when it says so, up to the longest its datasheet allows.
  const auto deadline = start + std::max(limit, kSlowTick * ticks * kTicksSlack);
  const auto giveUp = [&](unsigned code) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - d2xx::now());
    notePending(handle, {std::max(left, std::chrono::milliseconds{0}), 0, 0, 0});
    return code;
  };
  std::uint32_t stepped = 0;
  bool overtime = false;
  const auto goOnShowing = [&] {
    // Past the chip's count the bar would run beyond its end: a busy bar says it goes on.
    if (overtime) return;
    overtime = true;
    progress.progressBegin(0);
  };
  Reply reply{};
  std::uint32_t have = 0;
  while (true) {
    std::uint32_t got = 0;
    // Not linkRead: silence is part of an erase, and leaves the line settled when "OK" follows.
    const d2xx::Status status = d2xx::read(handle, reply.data() + have, 2 - have, got);
    // A failed read is a read error whatever it brought, not a silent programmer.
    if (status != d2xx::kOk) return giveUp(kEraseReadError);
    have += got;
    if (have < 2) {
      if (d2xx::now() >= deadline) return giveUp(kEraseTimeout);
      if (got == 0 && stepped >= ticks) goOnShowing();
      continue;
    }
    have = 0;
    if (is(reply, 'O', 'K')) {
      if (overtime) progress.progressBegin(ticks);
      progress.progressSet(ticks);
      return kResultOk;
    }
    if (is(reply, 'E', 'R')) return kEraseError;
    if (!is(reply, 'C', 'L')) {
      noteUnsettled(handle);
      return giveUp(kEraseBadReply);
    }
    if (stepped < ticks) {
      progress.progressStep();
      ++stepped;
    } else {
      goOnShowing();
    }
    if (d2xx::now() >= deadline) return giveUp(kEraseTimeout);
  }
}

unsigned awaitBlockReplies(d2xx::Handle handle, ProgressSink& progress, std::uint32_t count) {
  progress.progressBegin(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    progress.progressStep();
    Reply reply{};
    if (!readReply(handle, reply)) return kUploadBlockReplyMissing;
    if (!wellFormedBlockReply(reply)) {
      noteUnsettled(handle);
      return kUploadBadReply;
    }
    if (!accepted(reply, AcceptanceRule::Eeprom)) return kUploadRejected;
  }
  return readFinalReply(handle);
}

}  // namespace chipbench
