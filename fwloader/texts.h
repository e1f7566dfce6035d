// SPDX-License-Identifier: GPL-3.0-or-later
// Every text fwloader prints, in one place. A text "printed as a line" gets a line feed of its
// own, so one that already ends in a line feed is followed by an empty line.
#pragma once

#include <span>
#include <string_view>

#include "common/d2xx/installation.h"

namespace fwloader::text {

inline constexpr std::string_view kBanner[] = {
    "\n------------------------------",
    " Programator Morva-7259",
    " Firmware 1.41",
    " Aktualizacja oprogramowania programatora",
    "-------------------------------\n",
};

inline constexpr std::string_view kEraseLabel = "Kasowanie ";
inline constexpr std::string_view kEraseOk = "     - OK";
inline constexpr std::string_view kEraseStop = "     - STOP";
inline constexpr std::string_view kProgramLabel = "Programowanie ";
inline constexpr std::string_view kProgramStop = " - STOP";
inline constexpr std::string_view kVerifyLabel = "Weryfikacja   ";
inline constexpr std::string_view kVerifyOk = " - OK\n";
inline constexpr std::string_view kVerifyLinkStop = "   - STOP";
inline constexpr std::string_view kVerifyMismatchStop = " - STOP";
inline constexpr std::string_view kFarewell = "\n";

inline constexpr std::string_view kNoDevice[] = {"- Nie wykryto urządzenia !",
                                                 "- Podłącz układ do portu USB.\n"};
inline constexpr std::string_view kUsbError[] = {"- Błąd portu USB !",
                                                 "- Brak komunikacji z urządzeniem.\n"};
inline constexpr std::string_view kLinkError[] = {"- Błąd komunikacji !",
                                                  "- Urządzenie nie odpowiada.\n"};
inline constexpr std::string_view kVerifyError[] = {"- Błąd weryfikacji !\n"};
// After kUsbError when the system's access rules refused this user the device.
inline constexpr std::string_view kAccessDeniedHint[] = {
    "- Urządzenie jest podłączone, ale ten użytkownik nie ma do niego dostępu.",
    "- Zainstaluj regułę udev: sudo bash scripts/setup --udev",
    "  (albo jako root: cmake --install),", "  a potem odłącz urządzenie i podłącz je ponownie.\n"};
// The same for a program installed with its udev rule (the package): what is left to do.
inline constexpr std::string_view kAccessDeniedHintInstalled[] = {
    "- Urządzenie jest podłączone, ale ten użytkownik nie ma do niego dostępu.",
    "- Odłącz urządzenie i podłącz je ponownie.",
    "- Bez miejsca przy komputerze (SSH, usługa): sudo usermod -aG plugdev $USER,",
    "  a potem wyloguj się i zaloguj ponownie.\n"};

[[nodiscard]] inline std::span<const std::string_view> AccessDeniedHint(
    d2xx::Installation installation) {
  if (installation == d2xx::Installation::System) return kAccessDeniedHintInstalled;
  return kAccessDeniedHint;
}
// After kUsbError when the USB device setting (CHIPBENCH_USB_IDS or chipbench.conf) is
// malformed; the setting's own error follows.
inline constexpr std::string_view kBadSetting =
    "- Ustawienie urządzeń USB jest błędne, popraw je albo usuń:";

// A build that carries the sample image, run without the emulated boot loader.
inline constexpr std::string_view kSampleImageOnly[] = {
    "- Ten fwloader zawiera tylko przykładowy obraz dla emulowanego programatora",
    "  (MORVA_EMULATOR=devices=bootloader) i nie zapisze go do prawdziwego programatora.",
    "- Zbuduj fwloader z prawdziwym obrazem: cmake -DFWLOADER_IMAGE=plik.hex ...\n"};

// Validation messages; the formats take printf arguments.
inline constexpr std::string_view kInvalidFile = "- Nieprawidłowy plik.";
inline constexpr std::string_view kDataAfterEnd = "- Za rekordem zamykającym znajdują się dane.\n";
inline constexpr char kMalformedLineFormat[] = "- Błędny zapis rekordu w linii %zu.\n";
inline constexpr std::string_view kUnterminatedLine =
    "- Ostatnia linia nie kończy się znakiem nowej linii.\n";
inline constexpr char kOddCountFormat[] = "- Nieparzysta liczba bajtów danych w linii %zu.\n";
inline constexpr char kOddAddressFormat[] = "- Nieparzysty adres danych w linii %zu.\n";
inline constexpr std::string_view kNoEndRecord = "- Brak rekordu zamykającego.\n";
inline constexpr char kBadChecksumFormat[] = "- Błędne CRC dla linii :%.2x%.2x%.2x%.2x...\n\n";
inline constexpr char kBadAddressFormat[] = "- Niedozwolony adres 0x%.4x\n";
inline constexpr std::string_view kFlashRange = "- Flash:  0x0000 - 0x3BFF\n";
inline constexpr char kBadTypeFormat[] = "- Nieobsługiwany typ rekordu :%.2x%.2x%.2x%.2x...\n\n";

// Stands in for the command interpreter's "PAUSE".
inline constexpr std::string_view kPressEnter = "Naciśnij Enter, aby kontynuować . . . ";

}  // namespace fwloader::text
