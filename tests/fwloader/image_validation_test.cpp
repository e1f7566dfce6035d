// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fwloader/image_validation.h"
#include "tests/fwloader/test_support.h"

namespace {

// Sixteen bytes at addresses 0x0000 to 0x000F, valid by themselves, so a case that adds another
// line fails because of that line or its place. As this is a character array, the cases wrap it in
// std::string before joining with +.
constexpr char kData0000[] = ":10000000C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF78\n";
constexpr char kEnd[] = ":00000001FF\n";

// The messages hold the complete expected output, including the empty line that closes a refusal;
// a passing image must print nothing.
struct ValidationCase {
  const char* name;
  std::string hex;
  bool passes;
  std::string messages;
};

void PrintTo(const ValidationCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderValidation : public testing::TestWithParam<ValidationCase> {};

TEST_P(FwloaderValidation, PassesOrPrintsTheMessagesOfTheFirstBadLine) {
  const auto test = fwtest::makeImage(GetParam().hex);
  std::ostringstream out;
  EXPECT_EQ(fwloader::ValidateImage(test->image, out), GetParam().passes);
  EXPECT_EQ(out.str(), GetParam().messages);
}

// Even an empty line after the end record counts as data after it.
const std::string kAfterEnd =
    "- Nieprawidłowy plik.\n- Za rekordem zamykającym znajdują się dane.\n\n";
// The address named is that of the record's last byte, not its first: 16 bytes from 0x3BF1 end at
// 0x3C00, one past the flash range.
const std::string kBeyondFlash3c00 = "- Niedozwolony adres 0x3c00\n- Flash:  0x0000 - 0x3BFF\n\n";

// The limits are tried from both sides: 0x3BF0 plus 15 is 0x3BFF and passes, one byte further is
// refused. A segment value of 0x0100 stands for base 0x1000, so 0x3B00 plus 15 becomes 0x4B0F.
// Several cases hold two faults to fix the order of the checks: a bad checksum is printed along
// with a bad address, while an odd count beyond the flash yields the address message alone. An
// unsupported type ends the check at once, so the garbage line after it brings no message.
INSTANTIATE_TEST_SUITE_P(
    Images, FwloaderValidation,
    testing::Values(
        ValidationCase{"EndRecordLast", std::string(":020000020000FC\n") + kData0000 + kEnd, true,
                       ""},
        ValidationCase{"DataAfterEndRecord", std::string(kEnd) + kData0000, false, kAfterEnd},
        ValidationCase{"EmptyLineAfterEndRecord", std::string(kData0000) + kEnd + "\n", false,
                       kAfterEnd},
        ValidationCase{"LowerCaseDigitsAndCrLf", ":02010000a55afe\r\n:00000001ff\r\n", true, ""},
        ValidationCase{"DataEndingAt3BFF",
                       std::string(":103BF000C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF4D\n") + kEnd, true,
                       ""},
        ValidationCase{"DataEndingAt3C00",
                       std::string(":103BF100C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF4C\n") + kEnd, false,
                       kBeyondFlash3c00},
        ValidationCase{"SegmentBaseMovesLaterRecords",
                       std::string(":020000020100FB\n") +
                           ":103B0000C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF3D\n" + kEnd,
                       false, "- Niedozwolony adres 0x4b0f\n- Flash:  0x0000 - 0x3BFF\n\n"},
        ValidationCase{"Type3RefusedAtOnce", std::string(":0400000300003800C1\n") + "garbage\n",
                       false, "- Nieobsługiwany typ rekordu :04000003...\n\n"},
        ValidationCase{"Type4RefusedAtOnce", std::string(":020000040000FA\n") + kData0000, false,
                       "- Nieobsługiwany typ rekordu :02000004...\n\n"},
        ValidationCase{"Type5RefusedAtOnce", std::string(":0400000500000000F7\n") + kEnd, false,
                       "- Nieobsługiwany typ rekordu :04000005...\n\n"},
        ValidationCase{"BadChecksumBeyondFlash",
                       std::string(":103BF100C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF4D\n") + kEnd, false,
                       "- Błędne CRC dla linii :103bf100...\n\n" + kBeyondFlash3c00},
        ValidationCase{"BadChecksumAlone", std::string(kData0000) + ":02010000A55AFF\n" + kEnd,
                       false, "- Błędne CRC dla linii :02010000...\n\n"},
        ValidationCase{"NonHexCharacter", std::string(kData0000) + ":02010000A5ZAFE\n" + kEnd,
                       false, "- Nieprawidłowy plik.\n- Błędny zapis rekordu w linii 2.\n\n"},
        ValidationCase{"LineShorterThanItsCount", std::string(":10000000C0C1\n") + kEnd, false,
                       "- Nieprawidłowy plik.\n- Błędny zapis rekordu w linii 1.\n\n"},
        ValidationCase{"SegmentRecordWithoutBase", std::string(":0100000210ED\n") + kEnd, false,
                       "- Nieprawidłowy plik.\n- Błędny zapis rekordu w linii 1.\n\n"},
        ValidationCase{"OddByteCount", std::string(":0300000001026595\n") + kEnd, false,
                       "- Nieprawidłowy plik.\n"
                       "- Nieparzysta liczba bajtów danych w linii 1.\n\n"},
        ValidationCase{"OddAddress", std::string(kData0000) + ":02000100A55AFE\n" + kEnd, false,
                       "- Nieprawidłowy plik.\n- Nieparzysty adres danych w linii 2.\n\n"},
        ValidationCase{"OddRecordBeyondFlashNamesTheAddressFirst",
                       std::string(":033BFE00010203BE\n") + kEnd, false,
                       "- Niedozwolony adres 0x3c00\n- Flash:  0x0000 - 0x3BFF\n\n"},
        ValidationCase{"NoEndRecord", std::string(":020000020000FC\n") + kData0000, false,
                       "- Nieprawidłowy plik.\n- Brak rekordu zamykającego.\n\n"},
        ValidationCase{"EmptyImage", "", false,
                       "- Nieprawidłowy plik.\n- Brak rekordu zamykającego.\n\n"},
        ValidationCase{"LastLineWithoutLineFeed", std::string(kData0000) + ":00000001FF", false,
                       "- Nieprawidłowy plik.\n"
                       "- Ostatnia linia nie kończy się znakiem nowej linii.\n\n"}),
    [](const testing::TestParamInfo<ValidationCase>& p) { return p.param.name; });

}  // namespace
