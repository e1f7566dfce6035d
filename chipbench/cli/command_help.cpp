// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/command_help.h"

#include <array>
#include <cstdint>

namespace chipbench::cli {

namespace {

// Builds the help text of one command from constant tables. Two tables meet through a bit mask: a
// command's entry says which option groups it takes, and each option group's entry carries one bit
// and its ready-made text. CommandHelpText finds the command's entry by its word, then joins usage
// line, description, the note on CHIP where it applies, the option texts whose bit is set, and an
// example. An option's wording therefore stands in one place however many commands take it. The
// tables are constexpr and nothing here changes them, so calls share no mutable state and need no
// order.
enum Option : std::uint16_t {
  // Each enumerator must keep a bit of its own, since the values are joined with | and tested with
  // &; two sharing a bit would show up in each other's commands. The underlying type has 16 bits,
  // so 1U << 15U is the last that fits, and a larger constant does not compile.
  kSocket = 1U << 0U,
  kYes = 1U << 1U,
  kFormat = 1U << 2U,
  kJson = 1U << 3U,
  kAnyChip = 1U << 4U,
  kAdapter = 1U << 5U,
  kPasses = 1U << 6U,
  // One bit for two switches, --keep and --keep-rest, so a command's help shows both or neither.
  kKeep = 1U << 7U,
  // Stands for the whole group from --like to --family, which is printed as one block. A command
  // that took just some of these would need the group split into several bits.
  kChipSettings = 1U << 8U,
  // Covers --count, --manual, --serial, --log and --programmers together, in the same
  // all-or-nothing way.
  kProduce = 1U << 9U,
};

// Ties one bit to the text printed for it. The text is a view of a string literal, which lives as
// long as the program, so nothing is owned or freed here.
struct OptionHelp {
  // A single bit, not a combination: the test in CommandHelpText is for a non-zero overlap, so an
  // entry with two bits would be printed for a command that has just one of them.
  Option option;
  // Complete lines, with their own indentation and a newline at the end. The texts are appended
  // one after another with nothing between them, so a missing newline would run two options
  // together.
  std::string_view text;
};

// The order here is the order on screen, whatever the bit values or the order in a command's mask:
// kFormat is bit 2 but is printed after kKeep, bit 7, and kJson closes the list. A bit without an
// entry here compiles, but its option is silently left out of the help. The array's size is
// deduced from the entries, so adding one needs no count changed.
constexpr std::array kOptions{
    OptionHelp{kSocket, "  --socket A|B         the socket position (default A)\n"},
    OptionHelp{kYes,
               "  --yes, -y            answer the voltage and erase questions with yes; without "
               "it they are\n"
               "                       asked when stdin and stderr are terminals, and refused "
               "otherwise\n"},
    OptionHelp{kAnyChip,
               "  --any-chip           go on when the chip in the socket answers another JEDEC "
               "ID than\n"
               "                       CHIP (refused otherwise, exit 5)\n"},
    OptionHelp{kAdapter,
               "  --adapter-1v8        go on with a chip of a 1.8 V series: a 1.8 V adapter is "
               "fitted\n"
               "                       (refused otherwise, exit 5)\n"},
    OptionHelp{kPasses,
               "  --passes N           read the chip N times (1 to 5, default 1) and compare the "
               "passes;\n"
               "                       the image kept is each byte's majority (exit 6 when they "
               "differ)\n"},
    OptionHelp{kKeep,
               "  --keep RANGES        keep these parts of the chip: 0x7F0000-0x7FFFFF, "
               "0x7F0000+64K or\n"
               "                       descriptor region names (gbe, me, pdr, ...), separated "
               "by commas\n"
               "  --keep-rest          keep what lies past the end of a shorter FILE\n"},
    OptionHelp{kFormat,
               "  --format bin|ihex|srec\n"
               "                       the file format (default: by extension: .hex/.ihex Intel "
               "HEX,\n"
               "                       .srec/.s19 S-records, anything else binary)\n"},
    OptionHelp{kChipSettings,
               "  --like LIKE          the catalogue chip whose type code, commands and family "
               "the chip has\n"
               "  --size SIZE          bytes, or with K or M (8M); a whole number of the units "
               "LIKE's\n"
               "                       commands count in, and no more than they can count\n"
               "  --jedec ID           the JEDEC ID, six hex digits (EF6017), for flash that "
               "has one\n"
               "  --short-id ID        the short ID, four hex digits, for flash\n"
               "  --voltage 1.8|3.3|5  the supply; a 1.8 V chip is asked about before any work "
               "(see\n"
               "                       --adapter-1v8)\n"
               "  --family FAMILY      list it under another family of its kind (Flash "
               "MX25...)\n"},
    OptionHelp{kProduce,
               "  --count N            stop when N chips passed (default: when you stop it)\n"
               "  --manual             ask \"Insert chip N and press Enter\" for each chip "
               "instead of\n"
               "                       waiting for its JEDEC ID ('q' or end of input stops)\n"
               "  --serial ADDRESS:FORMAT:START[:STEP]\n"
               "                       merge a serial number into each chip's image: FORMAT "
               "dec8, hex8,\n"
               "                       le32, be32 or mac; the next one is kept in\n"
               "                       $XDG_STATE_HOME/chipbench/serials/ before a chip is "
               "programmed\n"
               "  --log FILE           append one JSON line per chip, synced before the next "
               "chip\n"
               "  --programmers all|SERIAL,SERIAL...\n"
               "                       every programmer found, or those with these serial "
               "strings, each\n"
               "                       with its own loop (an unknown one is exit 4)\n"},
    OptionHelp{kJson,
               "  --json               print one JSON object with the result on stdout; messages "
               "go to stderr\n"},
};

// Shared by the commands whose synopsis contains CHIP, and placed between the description and the
// options. It ends in a newline, which the blank line before the next section relies on.
constexpr std::string_view kChip =
    "CHIP is a catalogue name or its first word, in any case (W25Q64, 24c02), or auto to detect\n"
    "the chip first; 'chipbench-cli list' shows the names.\n";

// One command's help in pieces. Entries are filled by position, and four of the five fields are
// string views, so two texts given in the wrong order would still compile and only show in the
// output.
struct CommandHelp {
  // The lookup key, compared exactly and with regard to case. It must be unique in the table,
  // because the search stops at the first match and a second entry would never be reached.
  std::string_view word;
  // Printed after the program name, without a newline of its own. It also decides whether the CHIP
  // note appears, so renaming that placeholder in a synopsis drops the note.
  std::string_view synopsis;
  std::string_view what;  // one or more lines, each ending in a newline
  // The Option bits joined with |, or 0 for a command without an Options section. For example,
  // detect has kSocket | kAdapter | kJson = 1 + 32 + 8 = 41.
  unsigned options;
  // A single command line without indentation or newline; CommandHelpText adds both.
  std::string_view example;
};

// Searched from the top by word; as the words differ, the order of entries does not affect the
// result. The masks only select help text, so a change to what a command accepts has to be
// repeated here by hand. Every description ends in a newline, as the joining code expects.
constexpr std::array kHelp{
    CommandHelp{"list", "list [TEXT]",
                "The chip catalogue: family, name, size, JEDEC ID, short ID, type and source\n"
                "(built-in, or user for a chip of a chips file), under a header line on a\n"
                "terminal. TEXT keeps the names that contain it, in any case; a TEXT that no\n"
                "name contains is an error (exit 2).\n",
                kJson, "chipbench-cli list w25q"},
    CommandHelp{"detect", "detect",
                "Identifies the chip in the socket by its JEDEC ID, then by its short ID. The\n"
                "programmer must be set to 3.3 V. When the ID matches several chips, a user's\n"
                "chip first, the first is taken and the others are named on stderr; with --json\n"
                "candidates lists them all (name, family, source).\n",
                kSocket | kAdapter | kJson, "chipbench-cli detect"},
    CommandHelp{"read", "read CHIP FILE",
                "Reads the whole chip into FILE, which is checked before the chip is read: its\n"
                "folder must exist and be writable, and it must not be a folder. A flash chip\n"
                "must answer CHIP's JEDEC ID. With --passes the passes are compared: the\n"
                "bytes that differ are listed with a likely cause (exit 6). With --json the\n"
                "result holds the crc32 and sha256 of the image read.\n",
                kSocket | kYes | kAnyChip | kAdapter | kPasses | kFormat | kJson,
                "chipbench-cli read W25Q64 backup.bin"},
    CommandHelp{"write", "write CHIP FILE",
                "Programs FILE into the chip, then verifies it. A FILE shorter than the chip is\n"
                "padded with 0xFF; a longer one is refused. An image that looks wrong for the\n"
                "chip (all 0xFF, an update capsule, a flash descriptor for another size) is a\n"
                "question that --yes answers. With --keep or --keep-rest the chip is read twice\n"
                "first (a copy kept), the parts named are kept from it, every range that\n"
                "changes is listed and asked about, and nothing is written when the chip already\n"
                "holds the result; the JSON then holds kept, changes and already_on_chip. With\n"
                "--json the result holds the crc32 and sha256 of the image programmed, padded to\n"
                "the chip.\n",
                kSocket | kYes | kAnyChip | kAdapter | kKeep | kFormat | kJson,
                "chipbench-cli --yes write W25Q64 firmware.hex"},
    CommandHelp{"verify", "verify CHIP FILE",
                "Compares the chip with FILE and names the first difference and how many bytes\n"
                "differ (exit 1 when they differ). With --json the result holds the crc32 and\n"
                "sha256 of FILE's image padded to the chip, as it was compared.\n",
                kSocket | kYes | kAnyChip | kAdapter | kFormat | kJson,
                "chipbench-cli verify 24C02 eeprom.bin"},
    CommandHelp{"blank", "blank CHIP",
                "Checks that the chip is erased (exit 1 when a byte is not 0xFF).\n",
                kSocket | kYes | kAnyChip | kAdapter | kJson, "chipbench-cli blank W25Q64"},
    CommandHelp{"erase", "erase CHIP", "Erases the chip, after a question that --yes answers.\n",
                kSocket | kYes | kAnyChip | kAdapter | kJson, "chipbench-cli erase W25Q64 --yes"},
    CommandHelp{"produce", "produce CHIP FILE",
                "Programs and verifies FILE into one chip after another. A flash chip is waited\n"
                "for by its JEDEC ID, programmed, then waited for until it is taken out; another\n"
                "chip is refused and logged, never programmed. Stops when --count chips passed,\n"
                "on 'q' and Enter or end of input on a terminal, or on Ctrl-C after the chip\n"
                "being programmed (a second Ctrl-C ends at once). Without a terminal, end of\n"
                "input does not stop it. Prints passed, failed, wrong chips refused, per\n"
                "programmer and chips per hour; exit 0 when every chip passed, 1 when one\n"
                "failed or none passed.\n",
                kSocket | kYes | kProduce | kFormat | kJson,
                "chipbench-cli produce W25Q64 fw.bin --serial 0x1000:dec8:1 --log run.log"},
    CommandHelp{"checksum", "checksum FILE",
                "The checksums of the image FILE holds, without a programmer: CRC-16 as the\n"
                "window's status bar shows it, then CRC-32, MD5, SHA-1 and SHA-256 in lower-case\n"
                "hex as md5sum and sha256sum print them. For a binary file they are the file's\n"
                "own; for Intel HEX and S-records, those of the bytes from address 0 to the last\n"
                "one a record fills, every gap 0xFF. With --json the fields crc16, crc32, md5,\n"
                "sha1 and sha256, all in lower-case hex.\n",
                kFormat | kJson, "chipbench-cli checksum backup.bin"},
    CommandHelp{"layout", "layout FILE",
                "The Intel flash descriptor of the image FILE holds, without a programmer: each\n"
                "region with its range and size, the flash size the descriptor claims and the\n"
                "MAC address in the GbE region. A claimed size other than the image's, or a\n"
                "region past its end, is a warning. Exit 1 when FILE holds no descriptor. With\n"
                "--json the fields found, flash_size, regions (name, title, from, to, size), mac\n"
                "and warnings.\n",
                kFormat | kJson, "chipbench-cli layout bios.bin"},
    CommandHelp{"chips", "chips add NAME --like LIKE --size SIZE [OPTIONS] | chips check [FILE]",
                "Chips the catalogue does not know, without a programmer. The catalogue holds\n"
                "those of /etc/chipbench/chips.conf and $XDG_CONFIG_HOME/chipbench/chips.conf\n"
                "(yours wins by name), one section a chip:\n"
                "  [W25Q64JW]\n"
                "  like = W25Q64\n"
                "  jedec = EF6017\n"
                "  size = 8M\n"
                "  voltage = 1.8\n"
                "'chips add' checks the chip and writes its section at the end of your file\n"
                "(made when missing), every other line kept as it was; a chip refused, or a name\n"
                "your file already has, is exit 2. 'chips check' checks FILE, by default both\n"
                "files, and prints every problem with its file and line (exit 2 when there is\n"
                "one). With --json the fields chip and file, or files, chips and problems.\n",
                kChipSettings | kJson,
                "chipbench-cli chips add W25Q64JW --like W25Q64 --jedec EF6017 --size 8M "
                "--voltage 1.8"},
    CommandHelp{"version", "version", "The programmer's firmware version.\n", kJson,
                "chipbench-cli version"},
    CommandHelp{"doctor", "doctor",
                "Every USB device of the ID list: where it is, its driver, access, and whether\n"
                "it answers as the programmer (exit 0 when a usable one answered, 4 when none,\n"
                "2 for a malformed device setting); with --json one object for a bug report.\n",
                kJson, "chipbench-cli doctor --json"},
    CommandHelp{"help", "help [COMMAND]",
                "The help of COMMAND, as 'chipbench-cli COMMAND --help' gives it; without\n"
                "COMMAND, the help of the whole program.\n",
                0U, "chipbench-cli help read"},
};

}  // namespace

// Returns a newly built string that the caller owns, independent of the argument. The match is
// exact: "read" is found, while "Read", "rea" or an empty word gives nullopt.
std::optional<std::string> CommandHelpText(std::string_view command) {
  for (const CommandHelp& help : kHelp) {
    if (help.word != command) continue;
    std::string text = "Usage: chipbench-cli [OPTIONS] ";
    text.append(help.synopsis).append("\n\n").append(help.what);
    // The search regards case, so "read CHIP FILE" gets the note but "chips add NAME ..." does
    // not. The leading newline makes one blank line, because the description before it already
    // ended its own line.
    if (help.synopsis.find("CHIP") != std::string_view::npos) text.append("\n").append(kChip);
    // Without this test a mask of 0, as help has, would leave an "Options:" heading with nothing
    // under it.
    if (help.options != 0U) {
      text += "\nOptions:\n";
      for (const OptionHelp& option : kOptions) {
        // The mask of read is 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127. With kPasses, 127 & 64 is 64 and
        // the text is added; with kKeep, 127 & 128 is 0 and it is skipped.
        if ((help.options & option.option) != 0U) text += option.text;
      }
    }
    // Whichever optional sections came before, the text so far ends in a newline, so this one
    // always leaves a single blank line above the example.
    text.append("\nExample:\n  ").append(help.example).append("\n");
    return text;
  }
  // No entry has this word. An empty optional, unlike an empty string, lets the caller tell an
  // unknown command apart from any help text.
  return std::nullopt;
}

}  // namespace chipbench::cli
