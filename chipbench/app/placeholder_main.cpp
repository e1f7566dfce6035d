// Stands in for the desktop program until its window exists: it finds the programmer the
// way the program will, and says what it found.
#include <cstdio>
#include <tuple>

#include "chipbench/link/discovery.h"

namespace {

const char* describe(chipbench::DiscoveryMessage message) {
  switch (message) {
    case chipbench::DiscoveryMessage::NoProgrammer:
      return "No programmer - DEMO mode";
    case chipbench::DiscoveryMessage::NoResponse:
      return "Programmer does not respond - DEMO mode";
    case chipbench::DiscoveryMessage::Firmware:
      return "Programmer firmware is not 1.4x - DEMO mode";
  }
  return "";
}

}  // namespace

int main() {
  std::puts(
      "chipbench: the desktop window is not built yet; this placeholder only looks for "
      "the programmer.");
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(
      state, [](chipbench::DiscoveryMessage message, const chipbench::IdentityReply&) {
        std::printf("%s\n", describe(message));
      });
  if (!state.offline) {
    std::printf("Programmer found, firmware %c.%c%c.\n", state.identReply[13], state.identReply[14],
                state.identReply[15]);
  }
  if (state.deviceHandle != d2xx::kNoHandle) std::ignore = d2xx::close(state.deviceHandle);
  return 0;
}
