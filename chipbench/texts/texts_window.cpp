// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the main window: labels, menu and toolbar.
#include "chipbench/texts/text_rows.h"

namespace chipbench {

namespace {

// Polish, German, English, Croatian.
constexpr TextRow kRows[] = {
    {TextKey::CAPTION_MAIN,
     BoxKind::None,
     {"Morva-7259 Programator pamięci", "Morva-7259 Flash Programmer",
      "Morva-7259 Flash Programmer", "Morva-7259 Programator memorije"}},
    {TextKey::LABEL_FAMILY,
     BoxKind::None,
     {"Typ układu:", "Speichertyp:", "Type of IC:", "Tip memorije:"}},
    {TextKey::LABEL_CHIP, BoxKind::None, {"Symbol:", "Bezeichnung:", "Mark:", "Oznaka:"}},
    {TextKey::LABEL_CAPACITY,
     BoxKind::None,
     {"Pojemność:", "Kapazität:", "Capacity:", "Veličina:"}},
    {TextKey::LABEL_FILE,
     BoxKind::None,
     {"Wczytano plik:", "Datei geladen:", "File loaded:", "Učitana datoteka:"}},
    {TextKey::FAMILY_UNKNOWN, BoxKind::None, {"Nieznany", "Unbekannt", "Unknown", "Nepoznata"}},
    {TextKey::MSG_COMMAND_LINE_USAGE,
     BoxKind::None,
     {"Użycie: chipbench [PLIK] - otwiera co najwyżej jeden plik.",
      "Aufruf: chipbench [DATEI] - öffnet höchstens eine Datei.",
      "Usage: chipbench [FILE] - opens one file at most.",
      "Upotreba: chipbench [DATOTEKA] - otvara najviše jednu datoteku."}},
    {TextKey::MENU_FILE, BoxKind::None, {"Plik", "Datei", "File", "Datoteka"}},
    {TextKey::MENU_OPEN, BoxKind::None, {"Otwórz...", "Öffnen...", "Open...", "Otvori..."}},
    {TextKey::MENU_SAVE_AS,
     BoxKind::None,
     {"Zapisz jako...", "Speichern unter...", "Save as...", "Spremi kao..."}},
    {TextKey::MENU_EXIT, BoxKind::None, {"Zakończ", "Beenden", "Exit", "Kraj"}},
    {TextKey::MENU_EDIT, BoxKind::None, {"Edycja", "Bearbeiten", "Edit", "Uredi"}},
    {TextKey::MENU_FILL, BoxKind::None, {"Wypełnij...", "Einfügen...", "Fill...", "Ispuni..."}},
    {TextKey::MENU_SWAP, BoxKind::None, {"Zamień", "Ersetzen", "Swap", "Zamijeni"}},
    {TextKey::MENU_CHIP, BoxKind::None, {"Układ", "Speicher", "Chip", "Memorija"}},
    {TextKey::MENU_DETECT, BoxKind::None, {"Rozpoznaj", "Erkennen", "Detect", "Prepoznaj"}},
    {TextKey::MENU_BLANK, BoxKind::None, {"Pusty", "Leer", "Empty", "Prazan"}},
    {TextKey::MENU_READ, BoxKind::None, {"Odczytaj", "Auslesen", "Read", "Pročitaj"}},
    {TextKey::MENU_PROGRAM, BoxKind::None, {"Załaduj", "Laden", "Load", "Učitaj"}},
    {TextKey::MENU_VERIFY, BoxKind::None, {"Sprawdź", "Prüfen", "Verify", "Provjeri"}},
    {TextKey::MENU_ERASE, BoxKind::None, {"Wykasuj", "Löschen", "Erase", "Obriši"}},
    {TextKey::MENU_LANGUAGE, BoxKind::None, {"Język", "Sprache", "Language", "Jezik"}},
    {TextKey::MENU_POLISH, BoxKind::None, {"Polski", "Polnish", "Polish", "Poljski"}},
    {TextKey::MENU_ENGLISH, BoxKind::None, {"Angielski", "Englisch", "English", "Engleski"}},
    {TextKey::MENU_GERMAN, BoxKind::None, {"Niemiecki", "Deutsch", "German", "Njemački"}},
    {TextKey::MENU_CROATIAN, BoxKind::None, {"Chorwacki", "Kroatisch", "Croatian", "Hrvatski"}},
    {TextKey::MENU_INFO,
     BoxKind::None,
     {"Informacje", "Informationen", "Information", "Informacije"}},
    {TextKey::MENU_ABOUT, BoxKind::None, {"O programie", "Über uns", "About", "O programu"}},
    {TextKey::MENU_PROGRAMMER_VERSION,
     BoxKind::None,
     {"Wersja programatora", "Version des Programmers", "Programmer version",
      "Verzija programatora"}},
    {TextKey::MENU_FIND_PROGRAMMER,
     BoxKind::None,
     {"Znajdź programator", "Programmiergerät suchen", "Find programmer", "Pronađi programator"}},
    {TextKey::TOOL_OPEN, BoxKind::None, {"Otwórz", "Öffnen", "Open", "Otvori"}},
    {TextKey::TOOL_SAVE, BoxKind::None, {"Zapisz", "Speichern", "Save", "Spremi"}},
    {TextKey::TOOL_FILL, BoxKind::None, {"Wypełnij", "Einfügen", "Fill", "Ispuni"}},
    {TextKey::TOOL_SWAP, BoxKind::None, {"Zamień", "Ersetzen", "Swap", "Zamijeni"}},
    {TextKey::TOOL_DETECT, BoxKind::None, {"Rozpoznaj", "Erkennen", "Detect", "Prepoznaj"}},
    {TextKey::TOOL_BLANK, BoxKind::None, {"Pusty", "Leer", "Empty", "Prazan"}},
    {TextKey::TOOL_READ, BoxKind::None, {"Odczytaj", "Auslesen", "Read", "Pročitaj"}},
    {TextKey::TOOL_PROGRAM, BoxKind::None, {"Załaduj", "Laden", "Load", "Učitaj"}},
    {TextKey::TOOL_VERIFY, BoxKind::None, {"Sprawdź", "Prüfen", "Verify", "Provjeri"}},
    {TextKey::TOOL_ERASE, BoxKind::None, {"Wykasuj", "Löschen", "Erase", "Obriši"}},
};

}  // namespace

std::span<const TextRow> WindowTextRows() {
  return kRows;
}

}  // namespace chipbench
