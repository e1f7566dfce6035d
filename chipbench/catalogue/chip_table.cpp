// SPDX-License-Identifier: GPL-3.0-or-later
// The chip tables. Size labels and erase ticks are derived by chip(), never typed.
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/catalogue/chip_record.h"

namespace chipbench {
namespace {

// Eeprom 24...
constexpr ChipRecord kFamily1[] = {
    chip("24C00  (5V)", 16, 0x000000, 0x0000, 10),
    chip("24C01  (5V)", 128, 0x000000, 0x0000, 11),
    chip("24C02  (5V)", 256, 0x000000, 0x0000, 11),
    chip("24C04  (5V)", 512, 0x000000, 0x0000, 11),
    chip("24C08  (5V)", 1 * kKB, 0x000000, 0x0000, 11),
    chip("24C16  (5V)", 2 * kKB, 0x000000, 0x0000, 11),
    chip("24C32  (5V)", 4 * kKB, 0x000000, 0x0000, 12),
    chip("24C64  (5V)", 8 * kKB, 0x000000, 0x0000, 12),
    chip("24C128  (5V)", 16 * kKB, 0x000000, 0x0000, 12),
    chip("24C256  (5V)", 32 * kKB, 0x000000, 0x0000, 12),
    chip("24C512  (5V)", 64 * kKB, 0x000000, 0x0000, 12),
    chip("24C1024  (5V)", 128 * kKB, 0x000000, 0x0000, 12),
};

// Eeprom 25...
constexpr ChipRecord kFamily2[] = {
    chip("25010", 128, 0x000000, 0x0000, 20),      chip("25020", 256, 0x000000, 0x0000, 20),
    chip("25040", 512, 0x000000, 0x0000, 20),      chip("25080", 1 * kKB, 0x000000, 0x0000, 21),
    chip("25160", 2 * kKB, 0x000000, 0x0000, 21),  chip("25320", 4 * kKB, 0x000000, 0x0000, 22),
    chip("25640", 8 * kKB, 0x000000, 0x0000, 22),  chip("25128", 16 * kKB, 0x000000, 0x0000, 23),
    chip("25256", 32 * kKB, 0x000000, 0x0000, 23), chip("25512", 64 * kKB, 0x000000, 0x0000, 23),
};

// Eeprom 93...
constexpr ChipRecord kFamily3[] = {
    chip("93C46  (5V)", 128, 0x000000, 0x0000, 30),
    chip("93C46  (5V) 16-bit", 128, 0x000000, 0x0000, 35),
    chip("93C56  (5V)", 256, 0x000000, 0x0000, 31),
    chip("93C56  (5V) 16-bit", 256, 0x000000, 0x0000, 36),
    chip("93C66  (5V)", 512, 0x000000, 0x0000, 31),
    chip("93C66  (5V) 16-bit", 512, 0x000000, 0x0000, 36),
    chip("93C86  (5V)", 2 * kKB, 0x000000, 0x0000, 32),
    chip("93C86  (5V) 16-bit", 2 * kKB, 0x000000, 0x0000, 37),
};

// Eeprom 95...
constexpr ChipRecord kFamily4[] = {
    chip("95P02", 256, 0x000000, 0x0000, 20),      chip("95P04", 512, 0x000000, 0x0000, 20),
    chip("95P08", 1 * kKB, 0x000000, 0x0000, 20),  chip("95010", 128, 0x000000, 0x0000, 20),
    chip("95020", 256, 0x000000, 0x0000, 20),      chip("95040", 512, 0x000000, 0x0000, 20),
    chip("95080", 1 * kKB, 0x000000, 0x0000, 21),  chip("95160", 2 * kKB, 0x000000, 0x0000, 21),
    chip("95320", 4 * kKB, 0x000000, 0x0000, 22),  chip("95640", 8 * kKB, 0x000000, 0x0000, 22),
    chip("95128", 16 * kKB, 0x000000, 0x0000, 23), chip("95256", 32 * kKB, 0x000000, 0x0000, 23),
    chip("95512", 64 * kKB, 0x000000, 0x0000, 23),
};

// Flash AT25...
constexpr ChipRecord kFamily5[] = {
    chip("AT25DF021", 256 * kKB, 0x1F4300, 0x0000, 4),
    chip("AT25DF021A", 256 * kKB, 0x1F4301, 0x0000, 4),
    chip("AT25DF041", 512 * kKB, 0x1F4400, 0x0000, 4),
    chip("AT25DF041A", 512 * kKB, 0x1F4401, 0x0000, 4),
    chip("AT25DF081", 1 * kMB, 0x1F4500, 0x0000, 4),
    chip("AT25DF081A", 1 * kMB, 0x1F4501, 0x0000, 4),
    chip("AT25DF161", 2 * kMB, 0x1F4600, 0x0000, 4),
    chip("AT25DF161A", 2 * kMB, 0x1F4601, 0x0000, 4),
    chip("AT25DF321", 4 * kMB, 0x1F4700, 0x0000, 4),
    chip("AT25DF321A", 4 * kMB, 0x1F4701, 0x0000, 4),
    chip("AT25DF641", 8 * kMB, 0x1F4800, 0x0000, 4),
    chip("AT25DF641A", 8 * kMB, 0x1F4801, 0x0000, 4),
    chip("AT25F512", 64 * kKB, 0x000000, 0x0000, 3),
    chip("AT25F1024", 128 * kKB, 0x000000, 0x0000, 3),
    chip("AT25F2048", 256 * kKB, 0x000000, 0x0000, 3),
    chip("AT25F4096", 512 * kKB, 0x000000, 0x0000, 3),
    chip("AT25FS010", 128 * kKB, 0x1F6601, 0x0000, 4),
    chip("AT25FS040", 512 * kKB, 0x1F6604, 0x0000, 4),
};

// Flash EN25...
constexpr ChipRecord kFamily6[] = {
    chip("EN25B05", 64 * kKB, 0x1C2010, 0x1C95, 4),
    chip("EN25B10", 128 * kKB, 0x1C2011, 0x1C30, 4),
    chip("EN25B20", 256 * kKB, 0x1C2012, 0x1C31, 4),
    chip("EN25B40", 512 * kKB, 0x1C2013, 0x1C32, 4),
    chip("EN25B80", 1 * kMB, 0x1C2014, 0x1C33, 4),
    chip("EN25B16", 2 * kMB, 0x1C2015, 0x1C34, 4),
    chip("EN25B32", 4 * kMB, 0x1C2016, 0x1C35, 4),
    chip("EN25B64", 8 * kMB, 0x1C2017, 0x1C36, 4),
    chip("EN25B128", 16 * kMB, 0x1C2018, 0x1C37, 4),
    chip("EN25D10", 128 * kKB, 0x1C3011, 0x0000, 4),
    chip("EN25D20", 256 * kKB, 0x1C3012, 0x0000, 4),
    chip("EN25D40", 512 * kKB, 0x1C3013, 0x0000, 4),
    chip("EN25D80", 1 * kMB, 0x1C3014, 0x0000, 4),
    chip("EN25D16", 2 * kMB, 0x1C3015, 0x0000, 4),
    chip("EN25F05", 64 * kKB, 0x1C3110, 0x1C05, 4),
    chip("EN25F10", 128 * kKB, 0x1C3111, 0x1C10, 4),
    chip("EN25F20", 256 * kKB, 0x1C3112, 0x1C11, 4),
    chip("EN25F40", 512 * kKB, 0x1C3113, 0x1C12, 4),
    chip("EN25F80", 1 * kMB, 0x1C3114, 0x1C13, 4),
    chip("EN25F16", 2 * kMB, 0x1C3115, 0x1C14, 4),
    chip("EN25F32", 4 * kMB, 0x1C3116, 0x1C15, 4),
    chip("EN25F64", 8 * kMB, 0x1C3117, 0x1C16, 4),
    chip("EN25F128", 16 * kMB, 0x1C3118, 0x1C17, 4),
    chip("EN25LF05", 64 * kKB, 0x1C3110, 0x0000, 4),
    chip("EN25LF10", 128 * kKB, 0x1C3111, 0x0000, 4),
    chip("EN25LF20", 256 * kKB, 0x1C3112, 0x0000, 4),
    chip("EN25LF40", 512 * kKB, 0x1C3113, 0x0000, 4),
    chip("EN25P05", 64 * kKB, 0x1C2010, 0x0000, 4),
    chip("EN25P10", 128 * kKB, 0x1C2011, 0x0000, 4),
    chip("EN25P20", 256 * kKB, 0x1C2012, 0x0000, 4),
    chip("EN25P40", 512 * kKB, 0x1C2013, 0x0000, 4),
    chip("EN25P80", 1 * kMB, 0x1C2014, 0x0000, 4),
    chip("EN25P16", 2 * kMB, 0x1C2015, 0x0000, 4),
    chip("EN25P32", 4 * kMB, 0x1C2016, 0x0000, 4),
    chip("EN25P64", 8 * kMB, 0x1C2017, 0x0000, 4),
    chip("EN25Q80", 1 * kMB, 0x1C3014, 0x0000, 4),
    chip("EN25Q16", 2 * kMB, 0x1C3015, 0x0000, 4),
    chip("EN25Q32", 4 * kMB, 0x1C3016, 0x0000, 4),
    chip("EN25Q64", 8 * kMB, 0x1C3017, 0x0000, 4),
    chip("EN25Q128", 16 * kMB, 0x1C3018, 0x0000, 4),
    chip("EN25QH16", 2 * kMB, 0x1C7015, 0x0000, 4),
    chip("EN25QH32", 4 * kMB, 0x1C7016, 0x0000, 4),
    chip("EN25QH64", 8 * kMB, 0x1C7017, 0x0000, 4),
    chip("EN25QH128", 16 * kMB, 0x1C7018, 0x0000, 4),
    chip("EN25T80", 1 * kMB, 0x1C5114, 0x0000, 4),
    chip("EN25T16", 2 * kMB, 0x1C5115, 0x0000, 4),
};

// Flash GD25...
constexpr ChipRecord kFamily7[] = {
    chip("GD25Q10", 128 * kKB, 0xC84011, 0xC810, 4),
    chip("GD25Q20", 256 * kKB, 0xC84012, 0xC811, 4),
    chip("GD25Q40", 512 * kKB, 0xC84013, 0xC812, 4),
    chip("GD25Q80", 1 * kMB, 0xC84014, 0xC813, 4),
    chip("GD25Q16", 2 * kMB, 0xC84015, 0xC814, 4),
    chip("GD25Q32", 4 * kMB, 0xC84016, 0xC815, 4),
    chip("GD25Q64", 8 * kMB, 0xC84017, 0xC816, 4),
};

// Flash M25...
constexpr ChipRecord kFamily8[] = {
    chip("M25P05", 64 * kKB, 0x202010, 0x0000, 4),
    chip("M25P10", 128 * kKB, 0x202011, 0x0000, 4),
    chip("M25P20", 256 * kKB, 0x202012, 0x0000, 4),
    chip("M25P40", 512 * kKB, 0x202013, 0x0000, 4),
    chip("M25P80", 1 * kMB, 0x202014, 0x0000, 4),
    chip("M25P16", 2 * kMB, 0x202015, 0x0000, 4),
    chip("M25P32", 4 * kMB, 0x202016, 0x0000, 4),
    chip("M25P64", 8 * kMB, 0x202017, 0x0000, 4),
    chip("M25P128", 16 * kMB, 0x202018, 0x0000, 4),
    chip("M25PE10", 128 * kKB, 0x208011, 0x0000, 4),
    chip("M25PE20", 256 * kKB, 0x208012, 0x0000, 4),
    chip("M25PE40", 512 * kKB, 0x208013, 0x0000, 4),
    chip("M25PE80", 1 * kMB, 0x208014, 0x0000, 4),
    chip("M25PE16", 2 * kMB, 0x208015, 0x0000, 4),
    chip("M25PX80", 1 * kMB, 0x207114, 0x0000, 4),
    chip("M25PX16", 2 * kMB, 0x207115, 0x0000, 4),
    chip("M25PX32", 4 * kMB, 0x207116, 0x0000, 4),
    chip("M25PX64", 8 * kMB, 0x207117, 0x0000, 4),
};

// Flash MS25...
constexpr ChipRecord kFamily9[] = {
    chip("MS25X512", 64 * kKB, 0x373010, 0x3705, 4),
    chip("MS25X10", 128 * kKB, 0x373011, 0x3710, 4),
    chip("MS25X20", 256 * kKB, 0x373012, 0x3711, 4),
    chip("MS25X40", 512 * kKB, 0x373013, 0x3712, 4),
    chip("MS25X80", 1 * kMB, 0x373014, 0x3713, 4),
    chip("MS25X16", 2 * kMB, 0x373015, 0x3714, 4),
    chip("MS25X32", 4 * kMB, 0x373016, 0x3715, 4),
};

// Flash MX25...
constexpr ChipRecord kFamily10[] = {
    chip("MX25L512", 64 * kKB, 0xC22010, 0xC205, 4),
    chip("MX25L1005", 128 * kKB, 0xC22011, 0xC210, 4),
    chip("MX25L2005", 256 * kKB, 0xC22012, 0xC211, 4),
    chip("MX25L4005", 512 * kKB, 0xC22013, 0xC212, 4),
    chip("MX25L8005", 1 * kMB, 0xC22014, 0xC213, 4),
    chip("MX25L8006E", 1 * kMB, 0xC22014, 0xC213, 4),
    chip("MX25L1605", 2 * kMB, 0xC22015, 0xC214, 4),
    chip("MX25L1606E", 2 * kMB, 0xC22015, 0xC214, 4),
    chip("MX25L1635D", 2 * kMB, 0xC22415, 0xC224, 4),
    chip("MX25L3205", 4 * kMB, 0xC22016, 0xC215, 4),
    chip("MX25L3206E", 4 * kMB, 0xC22016, 0xC215, 4),
    chip("MX25L3235D", 4 * kMB, 0xC25E16, 0xC25E, 4),
    chip("MX25L6405", 8 * kMB, 0xC22017, 0xC216, 4),
    chip("MX25L6406E", 8 * kMB, 0xC22017, 0xC216, 4),
    chip("MX25L12805", 16 * kMB, 0xC22018, 0xC217, 4),
};

// Flash NX25...
constexpr ChipRecord kFamily11[] = {
    chip("NX25P10", 128 * kKB, 0x000000, 0x0000, 4),
    chip("NX25P20", 256 * kKB, 0x000000, 0x0000, 4),
    chip("NX25P40", 512 * kKB, 0x000000, 0x0000, 4),
    chip("NX25P80", 1 * kMB, 0x000000, 0x0000, 4),
    chip("NX25P16", 2 * kMB, 0x000000, 0x0000, 4),
    chip("NX25P32", 4 * kMB, 0x000000, 0x0000, 4),
};

// Flash PM25...
constexpr ChipRecord kFamily12[] = {
    chip("PM25LV512", 64 * kKB, 0x7F9D7B, 0x0000, 4),
    chip("PM25LV010", 128 * kKB, 0x7F9D7C, 0x0000, 4),
    chip("PM25LV020", 256 * kKB, 0x7F9D7D, 0x0000, 4),
    chip("PM25LV040", 512 * kKB, 0x7F9D7E, 0x0000, 4),
    chip("PM25LD512", 64 * kKB, 0x7F9D20, 0x9D05, 4),
    chip("PM25LD010", 128 * kKB, 0x7F9D21, 0x9D10, 4),
    chip("PM25LD020", 256 * kKB, 0x7F9D22, 0x9D11, 4),
    chip("PM25LD040", 512 * kKB, 0x7F9D23, 0x9D12, 4),
};

// Flash S25...
constexpr ChipRecord kFamily13[] = {
    chip("S25FL004A", 512 * kKB, 0x010212, 0x0000, 4),
    chip("S25FL008A", 1 * kMB, 0x010213, 0x0000, 4),
    chip("S25FL016A", 2 * kMB, 0x010214, 0x0000, 4),
    chip("S25FL032A", 4 * kMB, 0x010215, 0x0000, 4),
    chip("S25FL064A", 8 * kMB, 0x010216, 0x0000, 4),
    chip("S25FL128A", 16 * kMB, 0x012018, 0x0000, 4),
};

// Flash SA25...
constexpr ChipRecord kFamily14[] = {
    chip("SA25F005", 64 * kKB, 0x000000, 0x0000, 4),
    chip("SA25F010", 128 * kKB, 0x000000, 0x0000, 4),
    chip("SA25F020", 256 * kKB, 0x000000, 0x0000, 4),
    chip("SA25F040", 512 * kKB, 0x000000, 0x0000, 4),
    chip("SA25F080", 1 * kMB, 0x000000, 0x0000, 4),
    chip("SA25F160", 2 * kMB, 0x000000, 0x0000, 4),
    chip("SA25F320", 4 * kMB, 0x000000, 0x0000, 4),
};

// Flash SST25...
constexpr ChipRecord kFamily15[] = {
    chip("SST25LF010A", 128 * kKB, 0x000000, 0xBF49, 5),
    chip("SST25LF020A", 256 * kKB, 0x000000, 0xBF43, 5),
    chip("SST25LF040A", 512 * kKB, 0x000000, 0xBF44, 5),
    chip("SST25LF080A", 1 * kMB, 0x000000, 0xBF80, 5),
    chip("SST25VF010A", 128 * kKB, 0x000000, 0xBF49, 5),
    chip("SST25VF020A", 256 * kKB, 0x000000, 0xBF43, 5),
    chip("SST25VF040A", 512 * kKB, 0x000000, 0xBF44, 5),
    chip("SST25VF080A", 1 * kMB, 0x000000, 0xBF80, 5),
    chip("SST25VF020B", 256 * kKB, 0xBF258C, 0xBF8C, 6),
    chip("SST25VF040B", 512 * kKB, 0xBF258D, 0xBF8D, 6),
    chip("SST25VF080B", 1 * kMB, 0xBF258E, 0xBF8E, 6),
    chip("SST25VF016B", 2 * kMB, 0xBF2541, 0xBF41, 6),
    chip("SST25VF032B", 4 * kMB, 0xBF254A, 0xBF4A, 6),
};

// Flash W25...
constexpr ChipRecord kFamily16[] = {
    chip("W25P10", 128 * kKB, 0xEF2011, 0xEF10, 4), chip("W25P20", 256 * kKB, 0xEF2012, 0xEF11, 4),
    chip("W25P40", 512 * kKB, 0xEF2013, 0xEF12, 4), chip("W25P80", 1 * kMB, 0xEF2014, 0xEF13, 4),
    chip("W25P16", 2 * kMB, 0xEF2015, 0xEF14, 4),   chip("W25P32", 4 * kMB, 0xEF2016, 0xEF15, 4),
    chip("W25Q20", 256 * kKB, 0xEF4012, 0xEF11, 4), chip("W25Q40", 512 * kKB, 0xEF4013, 0xEF12, 4),
    chip("W25Q80", 1 * kMB, 0xEF4014, 0xEF13, 4),   chip("W25Q16", 2 * kMB, 0xEF4015, 0xEF14, 4),
    chip("W25Q32", 4 * kMB, 0xEF4016, 0xEF15, 4),   chip("W25Q64", 8 * kMB, 0xEF4017, 0xEF16, 4),
    chip("W25Q128", 16 * kMB, 0xEF4018, 0xEF17, 4), chip("W25X10", 128 * kKB, 0xEF3011, 0xEF10, 4),
    chip("W25X20", 256 * kKB, 0xEF3012, 0xEF11, 4), chip("W25X40", 512 * kKB, 0xEF3013, 0xEF12, 4),
    chip("W25X80", 1 * kMB, 0xEF3014, 0xEF13, 4),   chip("W25X16", 2 * kMB, 0xEF3015, 0xEF14, 4),
    chip("W25X32", 4 * kMB, 0xEF3016, 0xEF15, 4),   chip("W25X64", 8 * kMB, 0xEF3017, 0xEF16, 4),
    chip("W25X128", 16 * kMB, 0xEF3018, 0xEF17, 4),
};

constexpr ChipFamily kFamilies[kFamilyCount] = {
    {"", {}},
    {"Eeprom 24...", kFamily1},
    {"Eeprom 25...", kFamily2},
    {"Eeprom 93...", kFamily3},
    {"Eeprom 95...", kFamily4},
    {"Flash AT25...", kFamily5},
    {"Flash EN25...", kFamily6},
    {"Flash GD25...", kFamily7},
    {"Flash M25...", kFamily8},
    {"Flash MS25...", kFamily9},
    {"Flash MX25...", kFamily10},
    {"Flash NX25...", kFamily11},
    {"Flash PM25...", kFamily12},
    {"Flash S25...", kFamily13},
    {"Flash SA25...", kFamily14},
    {"Flash SST25...", kFamily15},
    {"Flash W25...", kFamily16},
};

}  // namespace

std::span<const ChipFamily> builtInFamilies() {
  return kFamilies;
}

}  // namespace chipbench
