// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/transport.h"

#include <algorithm>
#include <tuple>

#include "chipbench/link/frame_codec.h"
#include "chipbench/link/line_state.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/resync.h"

namespace chipbench {
namespace {

constexpr std::size_t kMaxTrailer = 4;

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
  // Nothing extra goes out on a settled line; any other is found again first, so that no
  // request is answered by what an earlier one left behind.
  if (!lineSettled(handle)) {
    NoProgress quiet;
    if (!resynchronise(handle, quiet)) return false;
  }
  std::ignore = d2xx::purge(handle, d2xx::kPurgeRxTx);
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
  if (status != d2xx::kOk || got < length) noteUnsettled(handle);
  return status;
}

d2xx::Status linkWrite(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& written) {
  const d2xx::Status status = d2xx::write(handle, data, length, written);
  if (status != d2xx::kOk || written < length) noteUnsettled(handle);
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
  // Anything but four hexadecimal digits is not a supply reading but some other reply: the
  // line is out of step.
  if (!std::ranges::all_of(
          reply, [](std::uint8_t c) { return HexDigitValue(static_cast<char>(c)) >= 0; })) {
    noteUnsettled(handle);
    return kResultFailed;
  }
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
