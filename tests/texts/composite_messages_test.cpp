// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/composite_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "chipbench/build_settings.h"

namespace chipbench {
namespace {

// Compares composed messages with their exact text, line breaks and blank lines included. A table
// holds the language, a function that builds the message and the text expected; the single test at
// the end runs through it. Web addresses come from the build settings, so the expectations follow
// them, while the product name and version 2.2 are written out and must be changed here by hand.
// Both address strings have to stand above the table, because objects in one file are initialised
// in the order they are defined.
const std::string kVendor(kVendorWebAddress);
// The German rows expect this address, the English and Polish ones kVendor.
const std::string kDistributor(kDistributorWebAddress);

// One row of the table.
struct CompositeCase {
  // Shown only when the row fails; several rows share a name.
  const char* name;
  Language language;
  // Gives builders with different parameters one signature: the other arguments are fixed inside
  // the lambda, and the language comes from the row's own field.
  std::function<std::string(Language)> build;
  std::string expected;
};

// Limits are expected as eight hex digits, padded with zeros: 2047 becomes 000007FF.
const CompositeCase kCases[] = {
    {"firmware message, seven lines", Language::English,
     [](Language l) {
       // Three version characters, shown as the first, a point and the other two: 1.32. The
       // required 1.4x does not depend on them.
       return FirmwareMessage(l, {'1', '3', '2'});
     },
     "Required firmware: 1.4x\nInstalled firmware: 1.32\n\nGet current software from:\n" + kVendor +
         "\n\nDEMO version is activated"},
    {"firmware message", Language::German,
     [](Language l) {
       return FirmwareMessage(l, {'1', '3', '2'});
     },
     "Firmware notwendig: 1.4x\nFirmwareversion des Programmiergerätes: 1.32\n\nEs gibt ein neues "
     "Update unter:\n" +
         kDistributor + "\n\nDEMO Version wird aktiviert"},
    {"not detected", Language::English,
     [](Language l) {
       // Bytes are expected in hex without leading zeros: 1F, 04, 01 read 1F41, and 0x0012 splits
       // into 00 and 12, giving 012.
       return ChipNotDetectedMessage(l, {0x1F, 0x04, 0x01}, 0x0012);
     },
     "IC was not detected.\nJID: 1F41\nID: 012"},
    {"not detected", Language::Polish,
     [](Language l) {
       // The same rule with the zero at the other end: C2, 20, 05 read C2205, and 0xEF00 gives EF
       // and 0.
       return ChipNotDetectedMessage(l, {0xC2, 0x20, 0x05}, 0xEF00);
     },
     "Układ nie został rozpoznany.\nJID: C2205\nID: EF0"},
    {"communication error", Language::English,
     [](Language l) { return CommErrorMessage(l, "(E-301)"); }, "Incorrect communication (E-301)"},
    {"communication error", Language::Croatian,
     [](Language l) { return CommErrorMessage(l, "(E-201)"); }, "Greška komunikacije (E-201)"},
    {"fill limit", Language::English, [](Language l) { return FillLimitMessage(l, 2047); },
     "End address > 000007FF"},
    {"fill limit", Language::German, [](Language l) { return FillLimitMessage(l, 0xFFFFFF); },
     "Endadresse > 00FFFFFF"},
    {"go to limit", Language::English, [](Language l) { return GoToLimitMessage(l, 0xFFFF); },
     "Address > 0000FFFF"},
    {"go to limit", Language::Croatian, [](Language l) { return GoToLimitMessage(l, 0xFFFFFF); },
     "Adresa > 00FFFFFF"},
    {"about", Language::English, [](Language l) { return AboutText(l); },
     "The program is part of the set:\n\nMorva-7259\nFlash programmer\n\nversion: 2.2"},
    {"about", Language::Polish, [](Language l) { return AboutText(l); },
     "Program jest częścią zestawu:\n\nMorva-7259\nProgramator pamięci\n\nwersja programu: 2.2"},
    {"programmer version", Language::English,
     [](Language l) {
       return ProgrammerVersionText(l, {'1', '4', '1'});
     },
     "Flash Programmer: Morva-7259\nFirmware: 1.41"},
    {"programmer version", Language::Croatian,
     [](Language l) {
       return ProgrammerVersionText(l, {'1', '4', '1'});
     },
     "Programator: Morva-7259\nFirmware: 1.41"},
    {"program update, five lines", Language::English,
     [](Language l) { return UpdateProgramMessage(l, '2', '3'); },
     "A newer version of the software is available.\n\nInstalled version: 2.2  (new: 2.3)\n\nVisit "
     "us at:   " +
         kVendor},
    {"program update", Language::German,
     [](Language l) { return UpdateProgramMessage(l, '2', '3'); },
     "Es ist eine neue Programmversion verfügbar.\n\nInstallierte Version: 2.2  (neue: "
     "2.3)\n\nBesuche uns unter:   " +
         kDistributor},
    {"firmware update", Language::English,
     [](Language l) {
       // The last version character may be a letter: 1.4b.
       return UpdateFirmwareMessage(l, {'1', '4', '1'}, {'1', '4', 'b'});
     },
     "A newer firmware version is available.\n\nInstalled version: 1.41  (new: 1.4b)\n\nVisit us "
     "at:   " +
         kVendor},
    {"firmware update", Language::Polish,
     [](Language l) {
       return UpdateFirmwareMessage(l, {'1', '4', '1'}, {'1', '4', '2'});
     },
     "Dostępna jest nowsza wersja firmware.\n\nPosiadasz wersję: 1.41  (nowa: 1.42)\n\nWejdź na "
     "stronę:   " +
         kVendor},
    // Bytes from the device or the network that are not printable ASCII show as '?'.
    {"unprintable version characters", Language::English,
     [](Language l) {
       return ProgrammerVersionText(l, {'1', '\0', '\xC3'});
     },
     "Flash Programmer: Morva-7259\nFirmware: 1.??"},
    {"unprintable version characters", Language::English,
     [](Language l) { return UpdateProgramMessage(l, '3', '\n'); },
     "A newer version of the software is available.\n\nInstalled version: 2.2  (new: 3.?)\n\nVisit "
     "us at:   " +
         kVendor},
};

TEST(CompositeMessages, FormatsInEachLanguage) {
  for (const CompositeCase& c : kCases) {
    // The language is added to the message because the name alone does not tell the rows apart.
    EXPECT_EQ(c.build(c.language), c.expected)
        << c.name << ", language " << static_cast<int>(c.language);
  }
}

}  // namespace
}  // namespace chipbench
