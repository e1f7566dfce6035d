// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the checks that make a dump trustworthy: the chip in the socket against the chip
// chosen, reads compared pass by pass, and what one read can tell.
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
    {TextKey::MENU_CHECK_READS,
     BoxKind::None,
     {"Sprawdzaj każdy odczyt drugim przebiegiem", "Jedes Lesen mit einem zweiten Durchgang prüfen",
      "Check each read with a second pass", "Provjeri svako čitanje drugim prolazom"}},
    {TextKey::PROGRESS_READ_AGAIN,
     BoxKind::None,
     {"Odczytuję ponownie do porównania...", "Lese erneut zum Vergleich...",
      "Reading again to compare...", "Ponovno čitam radi usporedbe..."}},
    {TextKey::MSG_READ_TWICE_IDENTICAL,
     BoxKind::Information,
     {"Odczytano dwa razy: identycznie", "Zweimal gelesen: identisch", "Read twice: identical",
      "Pročitano dvaput: identično"}},
    {TextKey::MSG_READ_PASSES_IDENTICAL,
     BoxKind::Information,
     {"Odczytano %1 razy: identycznie", "%1-mal gelesen: identisch", "Read %1 times: identical",
      "Pročitano %1 puta: identično"}},
    {TextKey::MSG_READ_PASSES_DIFFER,
     BoxKind::Warning,
     {"Przebiegi odczytu różnią się: %1 z %2 bajtów jest niestabilnych, pierwszy pod %3.\n"
      "Prawdopodobna przyczyna: %4.\nZachowany obraz zawiera dla każdego bajtu wartość "
      "odczytaną najczęściej; usuń przyczynę i odczytaj ponownie.",
      "Die Lesedurchgänge weichen ab: %1 von %2 Bytes sind instabil, das erste bei %3.\n"
      "Wahrscheinliche Ursache: %4.\nDas behaltene Abbild enthält für jedes Byte den häufigsten "
      "Wert; behebe die Ursache und lies erneut.",
      "The read passes differ: %1 of %2 bytes are unstable, the first at %3.\n"
      "Likely cause: %4.\nThe image kept holds each byte's most frequent value; remove the cause "
      "and read again.",
      "Prolazi čitanja se razlikuju: %1 od %2 bajtova je nestabilno, prvi na %3.\n"
      "Vjerojatni uzrok: %4.\nZadržana slika sadrži za svaki bajt najčešću vrijednost; otkloni "
      "uzrok i ponovno pročitaj."}},
    {TextKey::DIAGNOSIS_BAD_CONTACT,
     BoxKind::None,
     {"zły styk: sprawdź klips", "schlechter Kontakt: prüfe die Klemme",
      "bad contact: check the clip", "loš kontakt: provjeri kvačicu"}},
    {TextKey::DIAGNOSIS_CLIP_SLIPPED,
     BoxKind::None,
     {"klips mógł się zsunąć pod %1", "die Klemme ist bei %1 vielleicht verrutscht",
      "the clip may have slipped at %1", "kvačica je možda skliznula na %1"}},
    {TextKey::DIAGNOSIS_NO_CHIP,
     BoxKind::None,
     {"brak układu lub zasilania", "kein Speicher oder keine Versorgung", "no chip or no supply",
      "nema memorije ili napajanja"}},
    {TextKey::DIAGNOSIS_UNCLEAR,
     BoxKind::None,
     {"niejasna: odczytaj ponownie i porównaj", "unklar: lies erneut und vergleiche",
      "unclear: read again and compare", "nejasan: ponovno pročitaj i usporedi"}},
    {TextKey::STATUS_UNSTABLE,
     BoxKind::None,
     {"Niestabilny %1 z %2 pod %3: odczytano %4", "Instabil %1 von %2 bei %3: gelesen %4",
      "Unstable %1 of %2 at %3: read %4", "Nestabilan %1 od %2 na %3: pročitano %4"}},
    {TextKey::WARNING_READS_ERASED,
     BoxKind::None,
     {"odczyt jak skasowany: pusty układ czy brak układu?",
      "liest sich wie gelöscht: ein leerer Speicher oder keiner?",
      "reads as erased: a blank chip, or no chip?",
      "čita se kao obrisana: prazna memorija ili nema memorije?"}},
    {TextKey::WARNING_READS_ZERO,
     BoxKind::None,
     {"żaden układ nie odpowiada? sprawdź klips i zasilanie",
      "antwortet kein Speicher? prüfe die Klemme und die Versorgung",
      "no chip answers? check the clip and the supply",
      "ne odgovara nijedna memorija? provjeri kvačicu i napajanje"}},
    {TextKey::WARNING_MIRRORED,
     BoxKind::None,
     {"dane powtarzają się co %1: układ może być mniejszy niż wybrany %2",
      "die Daten wiederholen sich alle %1: der Speicher ist vielleicht kleiner als der gewählte %2",
      "the data repeats every %1: the chip may be smaller than the %2 chosen",
      "podaci se ponavljaju svakih %1: memorija je možda manja od odabrane %2"}},
};

}  // namespace

std::span<const TextRow> CheckTextRows() {
  return kRows;
}

}  // namespace chipbench
