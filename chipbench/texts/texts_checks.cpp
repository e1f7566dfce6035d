// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the checks that make a dump trustworthy: the chip in the socket against the chip
// chosen.
#include "chipbench/texts/text_rows.h"

namespace chipbench {

namespace {

// Polish, German, English, Croatian.
constexpr TextRow kRows[] = {
    {TextKey::MSG_NO_CHIP_ANSWERS,
     BoxKind::Error,
     {"Żaden układ nie odpowiada w gnieździe %1.\nSprawdź, czy układ siedzi w gnieździe do końca "
      "i właściwą stroną, czy klips obejmuje wszystkie nóżki i czy wybrano gniazdo, w którym jest "
      "układ.",
      "Im Sockel %1 antwortet kein Speicher.\nPrüfe, ob der Speicher richtig herum ganz im Sockel "
      "sitzt, ob die Klemme jeden Pin fasst und ob der gewählte Sockel der ist, in dem der "
      "Speicher "
      "steckt.",
      "No chip answers in socket %1.\nCheck that the chip sits fully and the right way round in "
      "the socket, that the clip grips every pin, and that the socket chosen is the one the chip "
      "is in.",
      "U podnožju %1 ne odgovara nijedna memorija.\nProvjeri sjedi li memorija do kraja i pravilno "
      "okrenuta u podnožju, hvata li kvačica svaku nožicu i je li odabrano podnožje u kojem je "
      "memorija."}},
    {TextKey::MSG_OTHER_CHIP_ANSWERS,
     BoxKind::RiskYesNo,
     {"Układ odpowiada %1 (%2); wybrano %3 (%4). Czy mimo to kontynuować?",
      "Der Speicher antwortet %1 (%2); gewählt ist %3 (%4). Trotzdem fortfahren?",
      "The chip answers %1 (%2); you chose %3 (%4). Go on anyway?",
      "Memorija odgovara %1 (%2); odabrano je %3 (%4). Ipak nastaviti?"}},
    {TextKey::CHIP_NOT_IN_CATALOGUE,
     BoxKind::None,
     {"nie ma go w katalogu", "nicht im Katalog", "not in the catalogue", "nije u katalogu"}},
    {TextKey::MSG_CHIP_RUNS_AT_1V8,
     BoxKind::RiskYesNo,
     {"Ten układ pracuje przy 1,8 V; programator podaje 3,3 V, co może go uszkodzić. Czy "
      "założono adapter 1,8 V?",
      "Dieser Speicher arbeitet mit 1,8 V; das Programmiergerät liefert 3,3 V, was ihn beschädigen "
      "kann. Ist ein 1,8-V-Adapter eingesetzt?",
      "This chip runs at 1.8 V; the programmer drives 3.3 V, which can damage it. Is a 1.8 V "
      "adapter fitted?",
      "Ova memorija radi na 1,8 V; programator daje 3,3 V, što je može oštetiti. Je li postavljen "
      "adapter za 1,8 V?"}},
    {TextKey::DETAIL_JEDEC_ID, BoxKind::None, {"JEDEC ID:", "JEDEC-ID:", "JEDEC ID:", "JEDEC ID:"}},
    {TextKey::DETAIL_SERIES, BoxKind::None, {"Seria:", "Serie:", "Series:", "Serija:"}},
    {TextKey::DETAIL_DATASHEET,
     BoxKind::None,
     {"Karta katalogowa:", "Datenblatt:", "Datasheet:", "Tehnički list:"}},
};

}  // namespace

std::span<const TextRow> CheckTextRows() {
  return kRows;
}

}  // namespace chipbench
