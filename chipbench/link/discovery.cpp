// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/discovery.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>

#include "chipbench/link/identity.h"
#include "chipbench/link/line_state.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/resync.h"

namespace chipbench {
namespace {

constexpr std::string_view kIdentityText = "Morva-7259";

void closeIfOpen(d2xx::Handle handle) {
  if (handle != d2xx::kNoHandle) std::ignore = d2xx::close(handle);
}

}  // namespace

d2xx::Status openProgrammer(std::uint32_t index, d2xx::Handle& handle) {
  handle = d2xx::kNoHandle;
  d2xx::Handle opened = d2xx::kNoHandle;
  const d2xx::Status status = d2xx::open(index, opened);
  if (status != d2xx::kOk) return status;
  std::ignore = d2xx::setTimeouts(opened, kLinkReadTimeoutMs, 0);
  // Another process may have left it streaming, erasing or waiting for upload bytes: no answer
  // is trusted before the line was found, and the identity that finds it is the greeting.
  noteUnsettled(opened);
  NoProgress quiet;
  IdentityReply reply{};
  if (!resynchronise(opened, quiet, &reply) ||
      !std::equal(kIdentityText.begin(), kIdentityText.end(), reply.begin())) {
    closeIfOpen(opened);
    return d2xx::kOk;
  }
  handle = opened;
  return d2xx::kOk;
}

void discoverProgrammer(ProgrammerState& state, const DiscoveryNotifier& notify) {
  const auto goOffline = [&](DiscoveryMessage message) {
    notify(message, state.identReply);
    state.offline = true;
  };

  const d2xx::Status listed = d2xx::createDeviceList(state.deviceCount);
  if (listed == d2xx::kBadSetting) return goOffline(DiscoveryMessage::BadSetting);
  if (listed == d2xx::kOk && state.deviceCount == 0)
    return goOffline(DiscoveryMessage::NoProgrammer);

  // A refused or busy open is worth telling the user about only when nothing else answers. A
  // device whose tty is open elsewhere or not the one asked for (kDeviceNotOpened) is passed over
  // like a silent one.
  bool accessDenied = false;
  std::optional<std::uint32_t> busy;
  const auto tryOpen = [&](std::uint32_t index, d2xx::Handle& handle) {
    const d2xx::Status status = openProgrammer(index, handle);
    if (status == d2xx::kAccessDenied) accessDenied = true;
    if (status == d2xx::kDeviceBusy && !busy) busy = index;
  };
  if (state.deviceCount <= 1) {
    tryOpen(0, state.deviceHandle);
  } else {
    // The last device that answers wins; the ones it supersedes are closed at once.
    state.deviceHandle = d2xx::kNoHandle;
    for (std::uint32_t index = 0; index < state.deviceCount; ++index) {
      d2xx::Handle found = d2xx::kNoHandle;
      tryOpen(index, found);
      if (found == d2xx::kNoHandle) continue;
      closeIfOpen(state.deviceHandle);
      state.deviceHandle = found;
    }
  }
  if (state.deviceHandle == d2xx::kNoHandle && busy) {
    d2xx::DeviceInfo info;
    if (d2xx::describe(*busy, info) == d2xx::kOk) state.heldBy = info.heldBy;
    return goOffline(DiscoveryMessage::InUse);
  }
  if (state.deviceHandle == d2xx::kNoHandle) {
    return goOffline(accessDenied ? DiscoveryMessage::AccessDenied : DiscoveryMessage::NoResponse);
  }
  if (queryIdentity(state.deviceHandle, state.identReply) != kResultOk) {
    return goOffline(DiscoveryMessage::NoResponse);
  }
  if (!decodeIdentity(state.identReply).accepted()) return goOffline(DiscoveryMessage::Firmware);
}

}  // namespace chipbench
