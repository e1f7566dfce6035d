#include "emulator/bootloader.h"

namespace emu {

std::unique_ptr<Device> makeBootloader(const Config& /*config*/) {
  return std::make_unique<SilentDevice>();
}

}  // namespace emu
