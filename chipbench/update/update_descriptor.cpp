// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/update/update_descriptor.h"

#include "chipbench/link/transport.h"
#include "chipbench/texts/program_version.h"

namespace chipbench {

namespace {

constexpr std::string_view kModelTag = "7259";
constexpr std::size_t kShortestDescriptor = 9;

// A three-digit hexadecimal version: the major and first minor digit as a pair, then the last.
unsigned FirmwareValue(char major, char minor1, char minor2) {
  return hexPairToByte(major, minor1) * 16U + hexPairToByte('0', minor2);
}

}  // namespace

UpdateKind EvaluateDescriptor(std::string_view body, const FirmwareCharacters& installedFirmware) {
  if (body.size() < kShortestDescriptor || !body.starts_with(kModelTag)) return UpdateKind::None;

  if (hexPairToByte(body[4], body[5]) > hexPairToByte(kProgramVersionMajor, kProgramVersionMinor)) {
    return UpdateKind::Program;
  }
  const unsigned newestFirmware = FirmwareValue(body[6], body[7], body[8]);
  const unsigned installed =
      FirmwareValue(installedFirmware[0], installedFirmware[1], installedFirmware[2]);
  return newestFirmware > installed ? UpdateKind::Firmware : UpdateKind::None;
}

}  // namespace chipbench
