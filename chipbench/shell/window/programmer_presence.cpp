// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/programmer_presence.h"

#include <string>
#include <string_view>
#include <tuple>

#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

constexpr std::string_view kDemoSuffix = "   -   DEMO";

// Whether the device at that bus place is still listed.
bool StillListed(const std::string& path) {
  std::uint32_t count = 0;
  // Without a list nothing proves it gone.
  if (d2xx::createDeviceList(count) != d2xx::kOk) return true;
  for (std::uint32_t index = 0; index < count; ++index) {
    d2xx::DeviceInfo info;
    if (d2xx::describe(index, info) == d2xx::kOk && info.path == path) return true;
  }
  return false;
}

}  // namespace

void ShowProgrammerPresence(AppState& state, UiPort& ui) {
  const std::string title(CatalogText(TextKey::CAPTION_MAIN));
  ui.setTitle(state.programmer.offline ? title + std::string(kDemoSuffix) : title);
  ApplyEnablingRules(state, ui, state.chip.family != 0);
}

bool ForgetVanishedProgrammer(AppState& state, UiPort& ui) {
  d2xx::Handle& handle = state.programmer.deviceHandle;
  if (handle == d2xx::kNoHandle) return false;
  std::string path;
  if (d2xx::location(handle, path) == d2xx::kOk && StillListed(path)) return false;
  std::ignore = d2xx::close(handle);
  handle = d2xx::kNoHandle;
  state.programmer.offline = true;
  ShowProgrammerPresence(state, ui);
  return true;
}

}  // namespace chipbench
