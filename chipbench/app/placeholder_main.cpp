// Stands in for the desktop program until its window exists: it finds the programmer the
// way the program will, and prints what it found.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "chipbench/link/discovery.h"
#include "chipbench/shell/current_language.h"
#include "chipbench/shell/discovery_messages.h"
#include "chipbench/shell/language.h"

int main() {
  // The first of the usual variables that is set names the user's language.
  const char* locale = "";
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  chipbench::SetCurrentLanguage(
      chipbench::LanguageFromIdentifier(chipbench::LanguageIdentifierFromLocale(locale)));
  std::puts(
      "chipbench: the desktop window is not built yet; this placeholder only looks for "
      "the programmer.\n");

  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(
      state, [](chipbench::DiscoveryMessage message, const chipbench::IdentityReply& identReply) {
        chipbench::ShowDiscoveryMessage(
            message, identReply,
            [](std::string_view caption, std::string_view text, chipbench::BoxKind) {
              std::printf("[%.*s]\n%.*s\n", static_cast<int>(caption.size()), caption.data(),
                          static_cast<int>(text.size()), text.data());
            });
      });
  if (!state.offline) {
    std::printf("Programmer found, firmware %c.%c%c.\n", state.identReply[13], state.identReply[14],
                state.identReply[15]);
  }
  if (state.deviceHandle != d2xx::kNoHandle) std::ignore = d2xx::close(state.deviceHandle);
  return 0;
}
