// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/checksum_command.h"

#include <optional>

#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/image_file.h"

namespace chipbench::cli {

namespace {

constexpr const char* kDigestsFailed = "the digests cannot be computed: libcrypto failed";

}  // namespace

ChecksumOutcome RunChecksum(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  ChecksumOutcome outcome;
  const ImageFormat format = arguments.format.value_or(FormatForPath(arguments.file));
  const LoadedImage image = LoadWholeImage(arguments.file, format, maxChipSize());
  const std::optional<Checksums> sums =
      image.ok ? ComputeChecksums(image.data) : std::optional<Checksums>();
  if (!sums) {
    outcome.code = ExitCode::Usage;
    outcome.message = image.ok ? kDigestsFailed : image.error;
    err << outcome.message << '\n';
    return outcome;
  }
  const ChecksumTexts texts = TextsOf(*sums);
  outcome.fields["crc16"] = texts.crc16;
  outcome.fields["crc32"] = texts.crc32;
  outcome.fields["md5"] = texts.md5;
  outcome.fields["sha1"] = texts.sha1;
  outcome.fields["sha256"] = texts.sha256;
  if (!arguments.json) {
    out << "CRC-16   " << ChecksumText(sums->crc16) << "\nCRC-32   " << texts.crc32 << "\nMD5      "
        << texts.md5 << "\nSHA-1    " << texts.sha1 << "\nSHA-256  " << texts.sha256 << '\n';
  }
  return outcome;
}

void AddImageSums(Json& fields, std::span<const std::uint8_t> image) {
  fields["crc32"] = LowerHex(Crc32(image), 8);
  const std::optional<std::string> sha256 = Sha256Hex(image);
  fields["sha256"] = sha256 ? Json(*sha256) : Json();
}

}  // namespace chipbench::cli
