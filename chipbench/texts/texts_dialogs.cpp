// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the small dialogs (Fill, Checksums, About), binary files and the update check.
#include "chipbench/texts/text_rows.h"

#include "chipbench/build_settings.h"

namespace chipbench {

namespace {

// Polish, German, English, Croatian.
constexpr TextRow kRows[] = {
    {TextKey::FILL_CAPTION, BoxKind::None, {"Wypełnij", "Einfügen", "Fill", "Ispuni"}},
    {TextKey::FILL_START_LABEL,
     BoxKind::None,
     {"Start adres:", "Startadresse:", "Start address:", "Početna adresa:"}},
    {TextKey::FILL_STOP_LABEL,
     BoxKind::None,
     {"Stop adres:", "Endadresse:", "End address:", "Završna adresa:"}},
    {TextKey::FILL_VALUE_LABEL, BoxKind::None, {"Wartość:", "Wert:", "Value:", "Vrijednost:"}},
    {TextKey::BUTTON_OK, BoxKind::None, {"OK", "OK", "OK", "U redu"}},
    {TextKey::BUTTON_CANCEL, BoxKind::None, {"Anuluj", "Abbrechen", "Cancel", "Odustani"}},
    {TextKey::MSG_FILL_RANGE_REVERSED,
     BoxKind::Error,
     {"Start adres > Stop adres", "Startadresse > Endadresse", "Start address > End address",
      "Početna adresa > Završna adresa"}},
    {TextKey::MSG_FILL_STOP_TOO_HIGH,
     BoxKind::Error,
     {"Stop adres >", "Endadresse >", "End address >", "Završna adresa >"}},
    {TextKey::MENU_CHECKSUMS,
     BoxKind::None,
     {"Sumy kontrolne...", "Prüfsummen...", "Checksums...", "Kontrolni zbrojevi..."}},
    {TextKey::CHECKSUMS_CAPTION,
     BoxKind::None,
     {"Sumy kontrolne", "Prüfsummen", "Checksums", "Kontrolni zbrojevi"}},
    {TextKey::CHECKSUMS_SUBJECT,
     BoxKind::None,
     {"Bufor: %1, %2", "Puffer: %1, %2", "Buffer: %1, %2", "Međuspremnik: %1, %2"}},
    {TextKey::CHECKSUMS_CRC16, BoxKind::None, {"CRC-16:", "CRC-16:", "CRC-16:", "CRC-16:"}},
    {TextKey::CHECKSUMS_CRC32, BoxKind::None, {"CRC-32:", "CRC-32:", "CRC-32:", "CRC-32:"}},
    {TextKey::CHECKSUMS_MD5, BoxKind::None, {"MD5:", "MD5:", "MD5:", "MD5:"}},
    {TextKey::CHECKSUMS_SHA1, BoxKind::None, {"SHA-1:", "SHA-1:", "SHA-1:", "SHA-1:"}},
    {TextKey::CHECKSUMS_SHA256, BoxKind::None, {"SHA-256:", "SHA-256:", "SHA-256:", "SHA-256:"}},
    {TextKey::CHECKSUMS_COMPUTING,
     BoxKind::None,
     {"obliczanie\u2026", "wird berechnet\u2026", "computing\u2026", "izračunavanje\u2026"}},
    {TextKey::CHECKSUMS_FAILED,
     BoxKind::None,
     {"nie można obliczyć", "nicht berechenbar", "cannot be computed", "ne može se izračunati"}},
    {TextKey::BUTTON_COPY, BoxKind::None, {"Kopiuj", "Kopieren", "Copy", "Kopiraj"}},
    {TextKey::BUTTON_CLOSE, BoxKind::None, {"Zamknij", "Schließen", "Close", "Zatvori"}},
    {TextKey::ABOUT_CAPTION, BoxKind::None, {"O programie", "Über uns", "About", "O programu"}},
    {TextKey::ABOUT_TEXT,
     BoxKind::None,
     {"Program jest częścią zestawu:\n\nMorva-7259\nProgramator pamięci\n\nwersja programu:",
      "Das Programm ist ein fester Bestandteil des Set:\n\nMorva-7259\nFlash "
      "Programmer\n\nversion:",
      "The program is part of the set:\n\nMorva-7259\nFlash programmer\n\nversion:",
      "Program je dio sklopa:\n\nMorva-7259\nProgramator memorije\n\nverzija:"}},
    {TextKey::VERSION_CAPTION,
     BoxKind::None,
     {"Wersja programatora", "Version des Programmers", "Programmer version",
      "Verzija programatora"}},
    {TextKey::VERSION_TEXT,
     BoxKind::None,
     {"Programator: Morva-7259\nFirmware:", "Flash Programmer: Morva-7259\nFirmware:",
      "Flash Programmer: Morva-7259\nFirmware:", "Programator: Morva-7259\nFirmware:"}},
    {TextKey::MSG_PROGRAMMER_SILENT,
     BoxKind::Error,
     {"Programator nie odpowiada.", "Programmiergerät antwortet nicht.",
      "Programmer does not respond.", "Programator ne reagira."}},
    {TextKey::MSG_FILE_READ_FAILED,
     BoxKind::Warning,
     {"Nie można odczytać pliku.", "Die Datei kann nicht gelesen werden.", "Can not read file.",
      "Nije moguće pročitati datoteku."}},
    {TextKey::MSG_NO_MEMORY,
     BoxKind::Warning,
     {"Brak pamięci RAM dla tej operacji.", "Nicht genügend Speicherplatz.",
      "Not enough RAM space.", "Nedovoljno RAM memorije za izvršenje tražene radnje."}},
    {TextKey::MSG_FILE_INVALID,
     BoxKind::Error,
     {"Podany plik jest nieprawidłowy.", "Die Datei ist ungültig.", "The file is invalid.",
      "Odabrana datoteka je nepravilna."}},
    {TextKey::MSG_FILE_SAVE_FAILED,
     BoxKind::Error,
     {"Wskazany plik nie może być zapisany.", "Die Datei kann nicht gespeichert werden.",
      "The file can not be saved.", "Navedena datoteka ne može biti zapisana."}},
    {TextKey::UPDATE_PROGRAM_HEADLINE,
     BoxKind::None,
     {"Dostępna jest nowsza wersja oprogramowania.", "Es ist eine neue Programmversion verfügbar.",
      "A newer version of the software is available.", "Dostupna je nova verzija programa."}},
    {TextKey::UPDATE_FIRMWARE_HEADLINE,
     BoxKind::None,
     {"Dostępna jest nowsza wersja firmware.", "Es ist eine neue firmware verfügbar.",
      "A newer firmware version is available.", "Dostupna je nova verzija firmwarea."}},
    {TextKey::UPDATE_INSTALLED_LABEL,
     BoxKind::None,
     {"Posiadasz wersję:", "Installierte Version:", "Installed version:", "Postojeća verzija:"}},
    {TextKey::UPDATE_NEW_LABEL, BoxKind::None, {"nowa:", "neue:", "new:", "nova:"}},
    {TextKey::UPDATE_VISIT_LINE,
     BoxKind::None,
     {"Wejdź na stronę:   " CHIPBENCH_VENDOR_WEB_ADDRESS,
      "Besuche uns unter:   " CHIPBENCH_DISTRIBUTOR_WEB_ADDRESS,
      "Visit us at:   " CHIPBENCH_VENDOR_WEB_ADDRESS,
      "Posjetite nas na:   " CHIPBENCH_VENDOR_WEB_ADDRESS}},
};

}  // namespace

std::span<const TextRow> DialogTextRows() {
  return kRows;
}

}  // namespace chipbench
