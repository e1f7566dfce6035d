// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/image_validation.h"

#include <cstdint>
#include <optional>
#include <string>

#include "fwloader/hex_record.h"
#include "fwloader/scrambling.h"
#include "fwloader/text_output.h"
#include "fwloader/texts.h"

namespace fwloader {
namespace {

void ReportInvalidFile(std::ostream& out, std::string_view reason) {
  PrintLine(out, text::kInvalidFile);
  PrintLine(out, reason);
}

// The boot loader writes whole words and is told a word count: an odd byte count leaves the
// last byte to be taken as a command, and an odd address does not start a word.
std::optional<std::string> WordFault(const HexRecord& record, std::uint32_t segmentBase,
                                     std::size_t lineNumber) {
  if (record.count % 2 != 0) return FormatText(text::kOddCountFormat, lineNumber);
  if ((segmentBase + record.address()) % 2 != 0) {
    return FormatText(text::kOddAddressFormat, lineNumber);
  }
  return std::nullopt;
}

}  // namespace

bool ValidateImage(const FirmwareImage& image, std::ostream& out) {
  LineReader reader(image.stored, image.key);
  std::string line;
  std::uint32_t segmentBase = 0;
  bool endSeen = false;
  for (std::size_t lineNumber = 1;; ++lineNumber) {
    const auto result = reader.next(line);
    if (result == LineReader::Result::End) {
      // A file cut at a line end would have the flash erased and then fail to verify.
      if (!endSeen) ReportInvalidFile(out, text::kNoEndRecord);
      return endSeen;
    }
    if (result == LineReader::Result::Unterminated) {
      ReportInvalidFile(out, text::kUnterminatedLine);
      return false;
    }
    if (endSeen) {
      ReportInvalidFile(out, text::kDataAfterEnd);
      return false;
    }
    const auto record = ParseRecord(line);
    // A segment record needs the two bytes of its base.
    if (!record || (record->type == RecordSegment && record->count < 2)) {
      ReportInvalidFile(out, FormatText(text::kMalformedLineFormat, lineNumber));
      return false;
    }

    bool bad = false;
    if (!record->checksumMatches()) {
      out << FormatText(text::kBadChecksumFormat, record->count, record->addressHigh,
                        record->addressLow, record->type);
      bad = true;
    }
    switch (record->type) {
      case RecordData: {
        // Signed, so that an empty record at address 0 ends before the flash, not beyond it.
        const std::int64_t last = std::int64_t{segmentBase} + record->address() + record->count - 1;
        if (last > kFlashLast) {
          out << FormatText(text::kBadAddressFormat, static_cast<unsigned>(last));
          PrintLine(out, text::kFlashRange);
          bad = true;
        }
        break;
      }
      case RecordEnd:
        endSeen = true;
        break;
      case RecordSegment:
        segmentBase = record->segmentBase();
        break;
      default:
        out << FormatText(text::kBadTypeFormat, record->count, record->addressHigh,
                          record->addressLow, record->type);
        return false;
    }
    if (bad) return false;
    if (record->type == RecordData) {
      if (const auto fault = WordFault(*record, segmentBase, lineNumber)) {
        ReportInvalidFile(out, *fault);
        return false;
      }
    }
  }
}

}  // namespace fwloader
