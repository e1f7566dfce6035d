// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/kept_read.h"

#include "chipbench/buffer/read_archive.h"
#include "chipbench/settings/keep_reads_setting.h"
#include "common/d2xx/user_folders.h"

namespace chipbench::cli {

void KeepReadCopy(std::string_view chip, std::span<const std::uint8_t> image, ReadCheck check,
                  std::ostream& err, const std::function<const char*(const char*)>& environment) {
  const KeepReadsSetting setting = KeepReadsSettingInForce(environment);
  if (!setting.error.empty()) err << setting.error << '\n';
  if (!setting.on) return;
  const ReadArchive archive(
      KeptReadsFolder(d2xx::userFolder(d2xx::UserFolder::State, environment)));
  const KeepResult kept = archive.keep(chip, image, check);
  if (!kept.kept) {
    err << "no copy of the read kept: " << kept.reason << '\n';
  } else if (!kept.reason.empty()) {
    err << "the copy of the read was kept without its checksum file: " << kept.reason << '\n';
  }
}

}  // namespace chipbench::cli
