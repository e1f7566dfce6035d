// SPDX-License-Identifier: GPL-3.0-or-later
#include "usbsim/emulated_ports.h"

#include <stdexcept>
#include <string>

#include "emulator/bootloader.h"
#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/programmer.h"

namespace usbsim {
namespace {

// Builds the PortSpec for each kind of port a test can plug in. Settings text goes through parse
// into an emulator configuration, which makes a device, and withDevice moves that device into the
// spec with the FIFO rate. Bad settings end in std::invalid_argument carrying the emulator's
// message.
emu::Config parse(std::string_view settings, std::uint32_t fifoRate) {
  std::string error;
  std::optional<emu::Config> config = emu::parseConfig(settings, error);
  if (!config) throw std::invalid_argument(error);
  // A rate makes the device spend modelled time on its own work.
  config->rate = fifoRate == 0 ? 1 : fifoRate;
  return *config;
}

PortSpec withDevice(std::unique_ptr<emu::Device> device, std::uint32_t fifoRate) {
  PortSpec spec;
  spec.device = std::move(device);
  spec.bridge.fifoRate = fifoRate;
  return spec;
}

}  // namespace

PortSpec programmerPort(std::string_view settings, std::uint32_t fifoRate) {
  const emu::Config config = parse(settings, fifoRate);
  std::string error;
  const std::optional<emu::ChipModel> chip = emu::findChipModel(config.chip, config.org, error);
  if (!chip) throw std::invalid_argument(error);
  return withDevice(std::make_unique<emu::Programmer>(config, *chip), fifoRate);
}

PortSpec bootLoaderPort(std::string_view settings, std::uint32_t fifoRate) {
  return withDevice(emu::makeBootloader(parse(settings, fifoRate)), fifoRate);
}

// No device is set, so only the descriptor strings differ from a default PortSpec.
PortSpec serialAdapterPort() {
  PortSpec spec;
  spec.productName = "FT232R USB UART";
  spec.serial = "A10KQ7ZB";
  return spec;
}

}  // namespace usbsim
