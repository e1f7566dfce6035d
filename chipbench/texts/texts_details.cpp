// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the details section under a comparison's result message: where the chip and the
// buffer first differ, and how many bytes do.
#include "chipbench/texts/text_rows.h"

namespace chipbench {

namespace {

// Polish, German, English, Croatian.
constexpr TextRow kRows[] = {
    {TextKey::DETAIL_ADDRESS, BoxKind::None, {"Adres:", "Adresse:", "Address:", "Adresa:"}},
    {TextKey::DETAIL_BUFFER_BYTE, BoxKind::None, {"Bufor:", "Puffer:", "Buffer:", "Međuspremnik:"}},
    {TextKey::DETAIL_CHIP_BYTE, BoxKind::None, {"Układ:", "Speicher:", "Chip:", "Memorija:"}},
    {TextKey::DETAIL_DIFFERING_BYTES,
     BoxKind::None,
     {"Różnych bajtów:", "Abweichende Bytes:", "Differing bytes:", "Različitih bajtova:"}},
    {TextKey::DETAIL_NOT_ERASED_BYTES,
     BoxKind::None,
     {"Bajtów innych niż FF:", "Bytes ungleich FF:", "Bytes other than FF:",
      "Bajtova različitih od FF:"}},
};

}  // namespace

std::span<const TextRow> DetailTextRows() {
  return kRows;
}

}  // namespace chipbench
