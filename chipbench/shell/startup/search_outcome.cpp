#include "chipbench/shell/startup/search_outcome.h"

#include <string>
#include <string_view>

#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

constexpr std::string_view kDemoSuffix = "   -   DEMO";

}  // namespace

void EndProgrammerSearch(AppState& state, UiPort& ui) {
  state.searching = false;
  if (state.programmer.offline) {
    ui.setTitle(std::string(CatalogText(TextKey::CAPTION_MAIN)) + std::string(kDemoSuffix));
  }
  ApplyEnablingRules(state, ui, state.chip.family != 0);
}

}  // namespace chipbench
