// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of discovery, the main-window commands and the operation runner.
#include "chipbench/texts/text_rows.h"

#include "chipbench/build_settings.h"

namespace chipbench {

namespace {

// Polish, German, English, Croatian.
constexpr TextRow kRows[] = {
    {TextKey::MSG_NO_PROGRAMMER,
     BoxKind::Error,
     {"Brak programatora - tryb DEMO", "Fehlendes Programmiergerät - DEMO Version",
      "No programmer - DEMO mode", "Programator nedostaje - DEMO način rada"}},
    {TextKey::MSG_NO_RESPONSE_OFFLINE,
     BoxKind::Error,
     {"Programator nie odpowiada - tryb DEMO", "Programmiergerät antwortet nicht - DEMO Version",
      "Programmer does not respond - DEMO mode", "Programator ne reagira - DEMO način rada"}},
    {TextKey::MSG_ACCESS_DENIED_HINT,
     BoxKind::None,
     {"Programator został znaleziony, ale ten użytkownik nie ma do niego dostępu.\n"
      "Zainstaluj regułę udev: sudo bash scripts/setup --udev\n"
      "(albo jako root: cmake --install),\n"
      "a potem odłącz programator i podłącz go ponownie.",
      "Das Programmiergerät wurde gefunden, aber dieser Benutzer darf es nicht öffnen.\n"
      "Installiere die udev-Regel: sudo bash scripts/setup --udev\n"
      "(oder als root: cmake --install),\n"
      "stecke dann das Programmiergerät ab und wieder an.",
      "The programmer was found, but this user may not open it.\n"
      "Install the udev rule: sudo bash scripts/setup --udev\n"
      "(or as root: cmake --install),\n"
      "then unplug the programmer and plug it in again.",
      "Programator je pronađen, ali ovaj korisnik nema pravo pristupa.\n"
      "Instaliraj udev pravilo: sudo bash scripts/setup --udev\n"
      "(ili kao root: cmake --install),\n"
      "zatim odspoji programator i ponovno ga spoji."}},
    {TextKey::MSG_ACCESS_DENIED_HINT_INSTALLED,
     BoxKind::None,
     {"Programator został znaleziony, ale ten użytkownik nie ma do niego dostępu.\n"
      "Odłącz programator i podłącz go ponownie.\n"
      "Bez miejsca przy komputerze (SSH, usługa): sudo usermod -aG plugdev $USER,\n"
      "a potem wyloguj się i zaloguj ponownie.",
      "Das Programmiergerät wurde gefunden, aber dieser Benutzer darf es nicht öffnen.\n"
      "Stecke das Programmiergerät ab und wieder an.\n"
      "Ohne Sitz am Rechner (SSH, Dienst): sudo usermod -aG plugdev $USER,\n"
      "dann ab- und wieder anmelden.",
      "The programmer was found, but this user may not open it.\n"
      "Unplug the programmer and plug it in again.\n"
      "Without a seat at the computer (SSH, a service): sudo usermod -aG plugdev $USER,\n"
      "then log out and in again.",
      "Programator je pronađen, ali ovaj korisnik nema pravo pristupa.\n"
      "Odspoji programator i ponovno ga spoji.\n"
      "Bez mjesta za računalom (SSH, servis): sudo usermod -aG plugdev $USER,\n"
      "zatim se odjavi i ponovno prijavi."}},
    {TextKey::MSG_PROGRAMMER_IN_USE,
     BoxKind::Error,
     {"Programator jest używany przez inny program",
      "Das Programmiergerät wird von einem anderen Programm verwendet",
      "The programmer is in use by another program", "Programator koristi drugi program"}},
    {TextKey::MSG_PROGRAMMER_IN_USE_HINT,
     BoxKind::None,
     {"Zamknij tamten program albo poczekaj, aż skończy, i spróbuj ponownie.",
      "Schließe das andere Programm oder warte, bis es fertig ist, und versuche es dann erneut.",
      "Close the other program or let it finish, then try again.",
      "Zatvori taj program ili pričekaj da završi, pa pokušaj ponovno."}},
    {TextKey::MSG_BAD_USB_SETTING,
     BoxKind::Error,
     {"Lista urządzeń USB (CHIPBENCH_USB_IDS albo usb-ids w chipbench.conf) jest błędna - "
      "tryb DEMO\nPopraw ją albo usuń:",
      "Die Liste der USB-Geräte (CHIPBENCH_USB_IDS oder usb-ids in chipbench.conf) ist "
      "fehlerhaft - DEMO Version\nKorrigiere oder entferne sie:",
      "The list of USB devices (CHIPBENCH_USB_IDS or usb-ids in chipbench.conf) is malformed - "
      "DEMO mode\nCorrect or remove it:",
      "Popis USB uređaja (CHIPBENCH_USB_IDS ili usb-ids u chipbench.conf) je neispravan - "
      "DEMO način rada\nIspravi ga ili ukloni:"}},
    {TextKey::MSG_NO_RESPONSE_HINT,
     BoxKind::None,
     {"Jeśli programator był zajęty, gdy program się zakończył, odłącz go i podłącz ponownie.",
      "War das Programmiergerät beschäftigt, als ein Programm endete, stecke es ab und wieder "
      "an.",
      "If the programmer was busy when a program ended, unplug it and plug it in again.",
      "Ako je programator bio zauzet kad je program završio, odspoji ga i ponovno spoji."}},
    {TextKey::FW_REQUIRED_LABEL,
     BoxKind::None,
     {"Wymagany firmware:", "Firmware notwendig:", "Required firmware:", "Traženi firmware:"}},
    {TextKey::FW_INSTALLED_LABEL,
     BoxKind::None,
     {"Programator zawiera:", "Firmwareversion des Programmiergerätes:", "Installed firmware:",
      "Programator sadrži:"}},
    {TextKey::FW_OFFLINE_NOTICE,
     BoxKind::None,
     {"Pobierz aktualne oprogramowanie ze strony:\n" CHIPBENCH_VENDOR_WEB_ADDRESS
      "\n\nUruchamiam tryb DEMO",
      "Es gibt ein neues Update unter:\n" CHIPBENCH_DISTRIBUTOR_WEB_ADDRESS
      "\n\nDEMO Version wird aktiviert",
      "Get current software from:\n" CHIPBENCH_VENDOR_WEB_ADDRESS "\n\nDEMO version is activated",
      "Najnovija ažuriranja dostupna su na stranici:\n" CHIPBENCH_VENDOR_WEB_ADDRESS
      "\n\nPokrećem DEMO način rada"}},
    {TextKey::STATUS_EMULATED,
     BoxKind::None,
     {"Programator emulowany (MORVA_EMULATOR)", "Emuliertes Programmiergerät (MORVA_EMULATOR)",
      "Emulated programmer (MORVA_EMULATOR)", "Emulirani programator (MORVA_EMULATOR)"}},
    {TextKey::MSG_VOLTAGE_CHIP_3V3,
     BoxKind::WarningYesNo,
     {"Wybrany układ pracuje z zasilaniem 3,3V\nNa programatorze ustawiono 5V\nCzy mam kontynuować "
      "?",
      "Gewählter Speicher arbeitet mit 3,3V\ndie voreingestellte Spannung beträgt 5V.\nSicher "
      "fortfahren ?",
      "Memory selected operates at 3.3V\nthe preset voltage is 5V.\nDo you continue ?",
      "Odabrana memorija radi na 3.3V\na na programatoru je podešena voltaža od 5V.\nNastaviti ?"}},
    {TextKey::MSG_VOLTAGE_CHIP_5V,
     BoxKind::WarningYesNo,
     {"Zalecane zasilanie 5V\nNa programatorze ustawiono 3,3V\nCzy mam kontynuować ?",
      "Die empfohlene Spannung ist 5V\ndie voreingestellte Spannung beträgt 3,3V.\nSicher "
      "fortfahren ?",
      "The recommended voltage is 5V\nthe preset voltage is 3.3V.\nDo you continue ?",
      "Preporučena voltaža je 5V\nna programatoru je trenutno podešena voltaža 3.3V.\nNastaviti "
      "?"}},
    {TextKey::MSG_DETECT_NEEDS_3V3,
     BoxKind::Warning,
     {"Na programatorze ustawiono zasilanie 5V\nTa funkcja działa tylko z układami zasilanymi 3,3V",
      "Die voreingestellte Spannung beträgt 5V\ndiese Funktion arbeitet allerdings nur mit 3,3V "
      "Bausteinen.",
      "The preset voltage is 5V\nhowever, this function works only with 3.3V.",
      "Voltaža programatora je postavljena na 5V\nali ova funkcija radi samo sa memorijama koje "
      "rade na 3.5V."}},
    {TextKey::MSG_ERASE_CONFIRM,
     BoxKind::WarningYesNo,
     {"Zawartość układu zostanie skasowana.\nCzy mam kontynuować ?",
      "Inhalt des Speichers wird gelöscht.\nWeitermachen ?",
      "The content of the memory is deleted.\nDo you continue ?",
      "Sadržaj memorije će biti obrisan.\nNastaviti ?"}},
    {TextKey::MSG_CHIP_NOT_DETECTED,
     BoxKind::Error,
     {"Układ nie został rozpoznany.", "Speicher wurde nicht erkannt.", "IC was not detected.",
      "Memorija nije prepoznata."}},
    {TextKey::PROGRESS_READ,
     BoxKind::None,
     {"Odczytuję...", "Lese...", "Reading...", "Čitanje..."}},
    {TextKey::PROGRESS_PROGRAM,
     BoxKind::None,
     {"Ładuję...", "Lade...", "Loading...", "Učitavam..."}},
    {TextKey::PROGRESS_ERASE,
     BoxKind::None,
     {"Kasuję...", "Lösche...", "Deleting...", "Brišem..."}},
    {TextKey::PROGRESS_VERIFY,
     BoxKind::None,
     {"Sprawdzam...", "Prüfe...", "Verifying...", "Provjeravam..."}},
    {TextKey::PROGRESS_WAITING,
     BoxKind::None,
     {"Czekam na programator...", "Warte auf das Programmiergerät...",
      "Waiting for the programmer...", "Čekam programator..."}},
    {TextKey::MSG_PROGRAMMER_LOST,
     BoxKind::Error,
     {"Programator nie odpowiada tak, jak powinien: może wciąż kończyć przerwane polecenie.\n"
      "Odłącz programator, podłącz go ponownie i powtórz polecenie.",
      "Das Programmiergerät antwortet nicht wie erwartet: es kann noch einen abgebrochenen "
      "Befehl ausführen.\nStecke das Programmiergerät ab und wieder an und wiederhole den "
      "Befehl.",
      "The programmer does not answer as it should: it may still be busy with a command that "
      "was cut short.\nUnplug the programmer, plug it in again and repeat the command.",
      "Programator ne odgovara kako bi trebao: možda još dovršava prekinutu naredbu.\n"
      "Odspoji programator, ponovno ga spoji i ponovi naredbu."}},
    {TextKey::MSG_ERASE_DONE,
     BoxKind::Information,
     {"Kasowanie układu zakończone.", "Löschen des Speichers beendet.", "Deletion completed.",
      "Brisanje memorije završeno."}},
    {TextKey::MSG_PROGRAM_DONE,
     BoxKind::Information,
     {"Ładowanie danych zakończone.", "Laden der Daten beendet.", "Data loading completed.",
      "Učitavanje podataka završeno."}},
    {TextKey::MSG_PROGRAM_VERIFY_FAILED,
     BoxKind::Error,
     {"Błąd weryfikacji.\nWykasuj układ przed ponownym zapisem.",
      "Fehler bei der Überprüfung.\nLösche den Speicher beim nächsten Schreiben.",
      "Verification failed.\nErase the memory before writing again.",
      "Greška provjere.\nObriši memoriju prije ponovnog pisanja."}},
    {TextKey::MSG_DATA_IDENTICAL,
     BoxKind::Information,
     {"Dane są identyczne.", "Daten sind identisch.", "Data is identical.",
      "Podaci su identični."}},
    {TextKey::MSG_DATA_DIFFERENT,
     BoxKind::Error,
     {"Zawartość układu jest inna.", "Daten sind unterschiedlich.", "Data is different.",
      "Sadržaj memorije je drugačiji."}},
    {TextKey::MSG_CHIP_EMPTY,
     BoxKind::Information,
     {"Układ jest pusty.", "Speicher ist leer.", "Memory is empty.", "Memorija je prazna."}},
    {TextKey::MSG_CHIP_NOT_EMPTY,
     BoxKind::Error,
     {"Układ zawiera dane.", "Speicher enthält Daten.", "Memory contains data.",
      "Memorija sadrži podatke."}},
    {TextKey::MSG_READ_DONE,
     BoxKind::Information,
     {"Odczyt danych zakończony.", "Lesen der Daten beendet.", "Read the data finished.",
      "Čitanje podataka završeno."}},
    {TextKey::MSG_COMM_ERROR,
     BoxKind::Error,
     {"Błędna komunikacja", "Fehlerhafte Kommunikation", "Incorrect communication",
      "Greška komunikacije"}},
};

}  // namespace

std::span<const TextRow> MessageTextRows() {
  return kRows;
}

}  // namespace chipbench
