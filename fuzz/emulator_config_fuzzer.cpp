// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator's setting text: either a config or a reason, and a config builds a backend that
// then serves the link's queries and chip operations and fwloader's boot-loader exchange.
// Input: the setting text, as MORVA_EMULATOR holds it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"
#include "chipbench/link/transport.h"
#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/emulated_backend.h"
#include "fuzz/private_temp_dir.h"
#include "fuzz/require.h"
#include "fuzz/utf8_check.h"
#include "fwloader/bootloader_protocol.h"
#include "fwloader/image_programming.h"

namespace {

// Building a programmer fills its whole chip, and every operation moves all of it: for the
// large flash chips that costs far more time than it finds. The smallest chip of the same type
// takes the same paths.
constexpr std::uint32_t kLargestChip = 256 * 1024;

std::string SmallChipOfType(std::uint8_t type) {
  switch (type) {
    case 3:
      return "AT25F512";
    case 4:
      return "EN25B05";
    case 5:
      return "SST25LF010A";
    default:
      return "SST25VF020B";
  }
}

void KeepChipSmall(emu::Config& config) {
  std::string ignored;
  const auto chip = emu::findChipModel(config.chip, config.org, ignored);
  if (chip && chip->size > kLargestChip) config.chip = SmallChipOfType(chip->type);
}

void ServeProgrammer(const emu::Config& config) {
  std::string error;
  const auto chip = emu::chipFor(config, error);
  fuzz::Require(chip.has_value(), "a backend was built for the chip the settings name");

  chipbench::ProgrammerState state;
  state.socketPosition = config.socket;
  chipbench::discoverProgrammer(
      state, [](chipbench::DiscoveryMessage, const chipbench::IdentityReply&) {});
  if (state.deviceHandle == d2xx::kNoHandle) return;
  const d2xx::Handle handle = state.deviceHandle;
  const auto position = static_cast<std::uint8_t>(config.socket);
  bool fiveVolt = false;
  std::ignore = chipbench::querySupply(handle, fiveVolt);
  std::array<std::uint8_t, 3> jedec{};
  std::ignore = chipbench::readJedecId(handle, position, jedec);
  std::uint16_t shortId = 0;
  std::ignore = chipbench::readShortId(handle, position, shortId);
  // An empty socket has no chip type to read, program or erase as.
  if (config.emptySocket()) {
    std::ignore = d2xx::close(handle);
    return;
  }

  const chipbench::ChipTarget target{position, chip->type, chip->size,
                                     chipbench::eraseTicksFor(chip->type, chip->size)};
  chipbench::NoProgress progress;
  // One whole block for the 24C00, which is read and written as one.
  std::vector<std::uint8_t> image(std::max<std::uint32_t>(chip->size, 128), 0xA5);
  std::ignore = chipbench::readChip(handle, target, image.data(), progress);
  std::ignore = chipbench::programChip(handle, target, image.data(), progress);
  std::ignore = chipbench::eraseChip(handle, target, progress);
  std::ignore = d2xx::close(handle);
}

void ServeBootLoaders(const emu::Config& config) {
  for (std::size_t index = 0; index < config.devices.size(); ++index) {
    if (config.devices[index] != emu::DeviceKind::Bootloader) continue;
    const d2xx::Handle handle = fwloader::OpenBootLoader(static_cast<std::uint32_t>(index));
    if (handle == d2xx::kNoHandle) continue;
    const std::vector<std::uint8_t> page(fwloader::kPageSize, 0x5A);
    if (fwloader::EraseFlash(handle) && fwloader::ProgramRecord(handle, 0x40, page)) {
      std::ignore = fwloader::VerifyFlash(handle, 0);
    }
    std::ignore = fwloader::LeaveBootLoader(handle);
    std::ignore = d2xx::close(handle);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto config = emu::parseConfig(text, error);
  if (!config) {
    fuzz::Require(!error.empty(), "a refused setting says why");
    fuzz::RequireValidUtf8(error, "setting error");
    return 0;
  }
  // The input must not choose where a file is written.
  if (!config->trace.empty()) config->trace = (fuzz::PrivateTempDir() / "trace.txt").string();
  if (!config->image.empty()) {
    config->image = (fuzz::PrivateTempDir() / "chip.bin").string();
    std::filesystem::remove(config->image);  // each input starts from a chip of its own
  }
  KeepChipSmall(*config);

  std::unique_ptr<emu::EmulatedBackend> backend;
  try {
    backend = std::make_unique<emu::EmulatedBackend>(*config);
  } catch (const std::invalid_argument& badChip) {
    fuzz::Require(badChip.what()[0] != '\0', "a chip that is not there is named");
    return 0;
  }
  // A modelled link takes wall time on every read and write.
  if (config->timed()) return 0;
  d2xx::setBackend(std::move(backend));
  ServeProgrammer(*config);
  ServeBootLoaders(*config);
  return 0;
}
