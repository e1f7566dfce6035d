// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/environment.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "emulator/chip_models.h"
#include "emulator/emulated_backend.h"

namespace emu {
namespace {

// A corrupted byte past the end of the chip could never show.
bool corruptFitsChip(const Config& config, const ChipModel& chip, std::string& error) {
  const Fault* corrupt = config.fault("corrupt");
  if (corrupt == nullptr || corrupt->number < chip.size) return true;
  char address[16];
  std::snprintf(address, sizeof address, "%X", corrupt->number);
  error = "corrupt address " + std::string(address) + " is past the end of the " + config.chip +
          " (" + std::to_string(chip.size) + " bytes)";
  return false;
}

}  // namespace

std::unique_ptr<d2xx::Backend> backendFromSetting(std::string_view setting, std::string& error) {
  auto config = parseConfig(setting, error);
  if (!config) return nullptr;
  const auto chip = chipFor(*config, error);
  if (!chip || !corruptFitsChip(*config, *chip, error)) return nullptr;
  try {
    return std::make_unique<EmulatedBackend>(std::move(*config));
  } catch (const std::invalid_argument& unusable) {
    error = unusable.what();  // an image file that does not fit the chip
    return nullptr;
  }
}

std::unique_ptr<d2xx::Backend> backendFromEnvironment() {
  const char* setting = std::getenv("MORVA_EMULATOR");
  // Empty counts as unset, as for CHIPBENCH_USB_IDS: "MORVA_EMULATOR= cmd" must not emulate.
  if (setting == nullptr || *setting == '\0') return nullptr;
  std::string error;
  auto backend = backendFromSetting(setting, error);
  if (!backend) {
    std::fprintf(stderr, "MORVA_EMULATOR: %s; the emulated programmer is not used.\n",
                 error.c_str());
  }
  return backend;
}

bool installBackendFromEnvironment() {
  auto emulated = backendFromEnvironment();
  if (!emulated) return false;
  d2xx::setBackend(std::move(emulated));
  return true;
}

}  // namespace emu
