// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built chipbench-cli as a script would, with stdin and stderr not terminals, against
// the emulated programmer, and checks its exit code, what it prints and the files it writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chipbench/layout/flash_descriptor.h"
#include "tests/support/descriptor_image.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

// Starts the command-line program as a separate process for a run, then compares its exit code,
// its two outputs and the files it leaves with fixed expectations. A suite's setup fills one
// folder named after the process ID, Cli() builds a shell command around that folder and returns a
// Result, and the teardown deletes the folder. Rows of Scenario cover single runs through
// parameterised tests; sequences of runs have tests of their own. An emulated chip lasts as long
// as its process, unless the setting names an image file that carries its contents to the next
// run. Outputs go through two fixed file names, so runs in one folder must follow one another.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps "\r" and every other byte as written, which the exact comparisons of output
// need. A file that is missing or cannot be opened gives an empty string rather than an error, so
// a test that needs the file to exist has to check its size or contents.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An existing file is replaced, not extended. The stream is closed on return, so the bytes have
// left this process's buffer before a command that reads the file is started.
void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Never 0x00 or 0xFF, so every byte differs from an erased chip; not the emulator's pattern.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) {
    // The remainder is 0 to 0xDC, so values run from 0x11 to 0xED. Byte 0 is 0x11 and byte 1 is
    // 0x18. Without the i / 256 term the sequence would repeat every 221 bytes; with it byte 256
    // is 0x11 + 1793 % 221 = 0x2A. The expectations "Buffer: 11" and "file_byte":17 rest on the
    // first value, so a change here has to be carried over to them.
    bytes[i] = static_cast<std::uint8_t>(0x11 + (i * 7 + i / 256) % 0xDD);
  }
  return bytes;
}

// Said on stderr by every run that uses the emulated programmer.
const std::string kEmulatorNotice = "Emulated programmer (MORVA_EMULATOR)\n";

// The folder and its files belong to the whole suite, not to one test: what a test writes stays
// there for the tests after it. A test that depends on a file being absent or fresh has to remove
// or create it itself, and new file names must not clash with those used elsewhere.
class CliEndToEnd : public testing::Test {
 protected:
  // googletest calls this once before the first test of each suite built on this fixture. The
  // folder is made first because the writes below don't create it. The sizes match the chips the
  // files are for: 256 bytes for the 24C02, with 100 and 300 on either side of it for the short
  // and the overlong file, 512 for the 25040, 128 for the 93C46 and 128 KiB for the W25X10.
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("chipbench-cli-test-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    WriteBytes(folder_ / "24c02.bin", Pattern(256));
    WriteBytes(folder_ / "short.bin", Pattern(100));
    WriteBytes(folder_ / "long.bin", Pattern(300));
    WriteBytes(folder_ / "25040.bin", Pattern(512));
    WriteBytes(folder_ / "93c46.bin", Pattern(128));
    WriteBytes(folder_ / "w25x10.bin", Pattern(128 * 1024));
    std::ofstream(folder_ / "bad.hex")
        << ":020000040000FA\n:10000000000102030405060708090A0B0C0D0E0F00\n"
           ":00000001FF\n";
    // 1 TiB each, all of it a hole: no disk is used.
    for (const char* name : {"huge.bin", "huge.hex", "huge.srec"}) {
      // The temporary stream creates an empty file and closes it in the same statement;
      // resize_file works only on a file that exists.
      std::ofstream{folder_ / name};
      // The shift is done in uintmax_t because 1 << 40 doesn't fit an int of 32 bits.
      fs::resize_file(folder_ / name, std::uintmax_t{1} << 40);
    }
    std::ofstream(folder_ / "bad.srec")
        << "S00600004844521B\nS1130000000102030405060708090A0B0C0D0E0F00\n"
           "S9030000FC\n";
    // "123456789" in each format, and two images padded to a 256-byte chip.
    std::ofstream(folder_ / "check.bin") << "123456789";
    // The nine digits add up to 0x1DD; with the length byte that makes 0x1E6, and the two's
    // complement of E6 is the checksum 1A.
    std::ofstream(folder_ / "check.hex") << ":090000003132333435363738391A\n:00000001FF\n";
    // The count 0C covers two address bytes, nine data bytes and the checksum. The sum is 0x1E9,
    // and the one's complement of E9 is 16.
    std::ofstream(folder_ / "check.srec") << "S10C000031323334353637383916\nS9030000FC\n";
    // The same records as check.hex under a name that does not tell the format, for the run that
    // has to pass --format ihex.
    std::ofstream(folder_ / "check.txt") << ":090000003132333435363738391A\n:00000001FF\n";
    // 9 + 247 = 256 bytes: what check.hex becomes when it is padded with 0xFF to a 24C02.
    std::ofstream(folder_ / "check-padded.bin") << "123456789" << std::string(247, '\xFF');
    // The first 100 bytes equal short.bin, since Pattern depends on the index alone; resize then
    // adds 156 bytes of 0xFF. The sums reported for writing or verifying short.bin are compared
    // with those of this file.
    std::vector<std::uint8_t> padded = Pattern(100);
    padded.resize(256, 0xFF);
    WriteBytes(folder_ / "short-padded.bin", padded);
  }
  // Removes the home and state folders too, as they lie inside. A following suite in the same
  // process uses the same path again and fills it anew.
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  // Runs the program with MORVA_EMULATOR set to `setting`, in English, stdin from /dev/null
  // and both outputs to files, with its home and the machine's chips file's folder in the test
  // folder; `environment` adds NAME=value words. {dir} in the arguments and the environment
  // stands for the test folder.
  static Result Cli(const std::string& setting, std::string arguments,
                    std::string environment = "") {
    // Both strings are parameters taken by value, so the caller's text is untouched. The search
    // starts at the beginning after each replacement and ends when no {dir} is left, which relies
    // on the folder's own path not containing that word. 5 is the length of "{dir}".
    for (std::string* text : {&arguments, &environment}) {
      for (std::size_t at; (at = text->find("{dir}")) != std::string::npos;) {
        text->replace(at, 5, folder_.string());
      }
    }
    const fs::path out = folder_ / "stdout";
    const fs::path err = folder_ / "stderr";
    // The order of the words matters. The -u options drop variables of the calling shell that
    // could change the language, the folders or the keeping of reads. `environment` follows HOME
    // and CHIPBENCH_SYSTEM_CONFIG_DIR so that a test can replace them, as env lets the later
    // assignment win, while MORVA_EMULATOR comes last and is always `setting`, even when empty.
    // The arguments are not quoted, so the shell splits them into words and a chip name with
    // blanks or brackets needs its own quotes.
    const std::string command =
        "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u XDG_STATE_HOME -u XDG_CONFIG_HOME -u "
        "CHIPBENCH_KEEP_READS LANG=C HOME='" +
        (folder_ / "home").string() + "' CHIPBENCH_SYSTEM_CONFIG_DIR='" +
        (folder_ / "etc").string() + "' " + environment + " MORVA_EMULATOR='" + setting +
        "' '" CHIPBENCH_CLI_BINARY "' " + arguments + " >'" + out.string() + "' 2>'" +
        err.string() + "' </dev/null";
    // Returns when the command has ended, so both output files are complete when they are read
    // below.
    const int status = std::system(command.c_str());
    Result run;
    // system() gives a wait status, not an exit code. An end other than a normal exit becomes -1,
    // a value no test expects, so a crash can't pass for one of the program's own codes.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadText(out);
    run.err = ReadText(err);
    return run;
  }

  // Static because the suite's setup and teardown are static and Cli() is too. It is empty until
  // SetUpTestSuite has run, so it must not be used in tables that are initialised before the
  // tests; these write {dir} instead.
  static fs::path folder_;
};

fs::path CliEndToEnd::folder_;

// One run and what must come of it. The rows of both tables, for the built-in chips and for the
// user's, have this form.
struct Scenario {
  // Becomes part of the test's name through ScenarioName, so two rows of a table must still differ
  // after everything but letters and digits has turned into "_".
  const char* name;
  const char* setting;
  // Shell text, not a list of words: quotes in it are read by the shell, and {dir} is replaced by
  // Cli().
  const char* arguments;
  int exitCode;
  const char* inOut;  // expected in stdout, "" for nothing in particular
  // An empty text is found at position 0 of whatever was printed, so "" leaves stderr unchecked;
  // it does not demand that stderr be empty.
  const char* inErr;  // expected in stderr
};

// Every command against one chip of each class, and every exit code.
const Scenario kScenarios[] = {
    // SPI flash
    {"flash detect", "chip=W25Q64", "detect", 0, "W25Q64 (Flash W25..., 8 MB)", ""},
    {"flash read", "chip=W25X10,fill=pattern", "read W25X10 {dir}/flash-read.bin", 0,
     "Read the data finished.", ""},
    {"flash write", "chip=W25X10", "write w25x10 {dir}/w25x10.bin", 0, "Data loading completed.",
     ""},
    {"flash verify different", "chip=W25X10", "verify W25X10 {dir}/w25x10.bin", 1, "",
     "Data is different.\nAddress: 00000000\nBuffer: 11\nChip: FF\nDiffering bytes: 131072\n"},
    {"flash blank", "chip=W25X10", "blank W25X10", 0, "Memory is empty.", ""},
    {"flash not blank", "chip=W25X10,fill=pattern", "blank W25X10", 1, "", "Address: 00000000"},
    {"flash erase", "chip=W25X10,fill=pattern", "erase W25X10 --yes", 0, "", ""},
    {"flash write corrupted", "chip=W25X10,fault=corrupt:1F00", "write W25X10 {dir}/w25x10.bin", 1,
     "", "Address: 00001F00"},
    {"flash by auto", "chip=W25X10", "write auto {dir}/w25x10.bin", 0, "Data loading completed.",
     "chip: W25X10"},
    // 24Cxx on its 5 V supply
    {"24C detect finds nothing", "chip=24C02,supply=5", "detect", 5, "", "only with 3.3V"},
    {"24C detect at 3.3 V", "chip=24C02", "detect", 1, "", "JID: FFFFFF\nID: FFFF"},
    {"24C read", "chip=24C02,supply=5,fill=pattern", "read 24C02 {dir}/24c02-read.bin", 0,
     "Read the data finished.", ""},
    {"24C write", "chip=24C02,supply=5", "write 24c02 {dir}/24c02.bin", 0,
     "Data loading completed.", ""},
    {"24C write short file", "chip=24C02,supply=5", "write 24C02 {dir}/short.bin", 0,
     "Data loading completed.", "100 of 256 bytes; the rest is taken as 0xFF"},
    {"24C blank", "chip=24C02,supply=5", "blank 24C02", 0, "Memory is empty.", ""},
    {"24C erase", "chip=24C02,supply=5,fill=pattern", "erase 24C02 --yes", 0, "", ""},
    // 25xxx on 3.3 V, 95xxx on socket B
    {"25xxx write", "chip=25040", "write 25040 {dir}/25040.bin", 0, "Data loading completed.", ""},
    {"25xxx verify", "chip=25040", "verify 25040 {dir}/25040.bin", 1, "", "Differing bytes: 512"},
    {"95xxx blank on socket B", "chip=95040,socket=B", "--socket B blank 95040", 0,
     "Memory is empty.", ""},
    {"95xxx in the other socket", "chip=95040,socket=B", "write 95040 {dir}/25040.bin", 3, "",
     "Incorrect communication (E-3"},
    // 93Cxx, 8-bit organisation
    {"93C write", "chip=93C46,supply=5", "write '93C46 (5V)' {dir}/93c46.bin", 0,
     "Data loading completed.", ""},
    {"93C read", "chip=93C46,supply=5,fill=pattern", "read '93c46 (5v)' {dir}/93c46-read.bin", 0,
     "Read the data finished.", ""},
    {"93C erase", "chip=93C46,supply=5", "erase '93C46 (5V)' --yes", 0, "", ""},
    // The programmer
    {"version", "firmware=141", "version", 0, "Firmware: 1.41", ""},
    {"no programmer", "devices=none", "version", 4, "", "No programmer - DEMO mode"},
    {"old firmware", "firmware=139", "blank W25Q64", 4, "Installed firmware: 1.39", ""},
    {"programmer in use", "busy", "read W25Q64 {dir}/busy.bin", 4, "",
     "The programmer is in use by another program.\nClose the other program"},
    // Communication errors
    {"program fails", "chip=24C02,supply=5,fault=final:4552", "write 24C02 {dir}/24c02.bin", 3, "",
     "Incorrect communication (E-307)"},
    {"read stream short", "chip=24C02,supply=5,fault=short@4", "read 24C02 {dir}/x.bin", 3, "",
     "(E-201)"},
    {"programmer silent", "chip=W25Q64,fault=silent@3", "blank W25Q64", 3, "",
     "Programmer does not respond."},
    // Questions without a terminal
    {"5 V flash question", "chip=W25Q64,supply=5", "blank W25Q64", 5, "", "--yes"},
    {"5 V flash answered", "chip=W25Q64,supply=5", "blank W25Q64 --yes", 0, "Memory is empty.",
     "Do you continue ?"},
    {"erase question", "chip=W25X10", "erase W25X10", 5, "", "--yes"},
    // The chip in the socket against the chip named
    {"another chip refused", "chip=W25Q32", "read W25Q64 {dir}/other.bin", 5, "",
     "The chip answers EF4016 (W25Q32); you chose W25Q64 (EF4017). Go on anyway?\n"
     "Refused; --any-chip goes on anyway.\n"},
    {"another chip with --any-chip", "chip=W25Q32", "blank W25Q64 --any-chip", 0,
     "Memory is empty.", "--any-chip: yes"},
    {"--yes is no answer to another chip", "chip=W25Q32,fill=pattern", "erase W25Q64 --yes", 5, "",
     "Refused; --any-chip goes on anyway."},
    {"empty socket", "chip=none", "read W25Q64 {dir}/empty.bin", 1, "",
     "No chip answers in socket A.\nCheck that the chip sits"},
    {"chip in the other socket", "chip=W25Q64,socket=B", "erase W25Q64 --yes", 1, "",
     "No chip answers in socket A."},
    {"a 1.8 V chip refused", "chip=W25Q64,jedec=EF6017", "blank W25Q64", 5, "",
     "This chip runs at 1.8 V; the programmer drives 3.3 V, which can damage it. Is a 1.8 V "
     "adapter fitted?\nJEDEC ID: EF6017\nSeries: Winbond"},
    {"a 1.8 V chip with its adapter is still another chip", "chip=W25Q64,jedec=EF6017",
     "blank W25Q64 --adapter-1v8", 5, "", "--adapter-1v8: yes\nThe chip answers EF6017"},
    {"a 1.8 V chip with its adapter, named as another", "chip=W25Q64,jedec=EF6017",
     "blank W25Q64 --adapter-1v8 --any-chip", 0, "Memory is empty.", ""},
    {"detect names a 1.8 V chip", "chip=W25Q64,jedec=EF6017", "detect", 5, "",
     "This chip runs at 1.8 V"},
    {"detect with the adapter goes on to the short ID", "chip=W25Q64,jedec=EF6017",
     "detect --adapter-1v8", 0, "W25Q64", "--adapter-1v8: yes"},
    // What a read tells by itself, and reads in passes
    {"a smaller chip mirrored", "chip=W25Q32,fill=pattern", "read W25Q64 {dir}/m.bin --any-chip", 0,
     "", "the data repeats every 4 MiB: the chip may be smaller than the W25Q64 chosen\n"},
    {"an erased read", "chip=W25X10", "read W25X10 {dir}/e.bin", 0, "",
     "reads as erased: a blank chip, or no chip?\n"},
    {"passes identical", "chip=W25X10,fill=pattern", "read W25X10 {dir}/p.bin --passes 3", 0,
     "Read 3 times: identical", ""},
    {"a slipped clip", "chip=W25Q64,fill=pattern,slip=0x120000",
     "read W25Q64 {dir}/s.bin --passes 2", 6, "",
     "Likely cause: the clip may have slipped at 0x00120000."},
    // Usage and files
    {"no command", "", "", 2, "", "no command given"},
    {"unknown command", "", "frobnicate", 2, "", "unknown command frobnicate"},
    {"bad socket", "", "--socket C blank W25Q64", 2, "", "--socket takes A or B"},
    {"bad format", "", "--format elf read W25Q64 x", 2, "", "--format takes bin, ihex or srec"},
    {"missing operand", "", "read W25Q64", 2, "", "wrong number of arguments for read"},
    {"passes out of range", "", "--passes 6 read W25Q64 x", 2, "",
     "--passes takes a number from 1 to 5"},
    {"passes on a write", "", "write W25Q64 x --passes 2", 2, "", "--passes is for read"},
    {"unknown chip", "", "blank W99Q99", 2, "",
     "No chip W99Q99; 'chipbench-cli list' shows the names\n"},
    {"unknown chip near names", "", "blank W25Q6", 2, "", "No chip W25Q6; did you mean W25Q64?\n"},
    {"ambiguous chip", "chip=93C46", "blank 93c46", 2, "",
     "ambiguous chip name 93c46; candidates:\n  93C46 (5V)\n  93C46 (5V) 16-bit\n"},
    {"file longer than chip", "chip=24C02,supply=5", "write 24C02 {dir}/long.bin", 2, "",
     "300 bytes, more than the chip's 256"},
    {"missing file", "chip=24C02,supply=5", "verify 24C02 {dir}/none.bin", 2, "",
     "none.bin: Can not read file."},
    {"malformed HEX", "chip=24C02,supply=5", "write 24C02 {dir}/bad.hex", 2, "", "bad.hex:2:"},
    {"malformed S-records", "chip=24C02,supply=5", "write 24C02 {dir}/bad.srec", 2, "",
     "bad.srec:2:"},
    {"help", "", "--help", 0, "Exit codes:", ""},
    {"version of the program", "", "--version", 0, "chipbench-cli " CHIPBENCH_VERSION "\n", ""},
    // Files of any size are refused by their size before they are read.
    {"huge binary file", "chip=W25Q64", "verify W25Q64 {dir}/huge.bin", 2, "",
     "huge.bin: longer than the largest chip (16777216 bytes)"},
    {"huge HEX file", "chip=W25Q64", "write W25Q64 {dir}/huge.hex", 2, "",
     "huge.hex: larger than any text image of the largest chip"},
    {"huge S-record file", "chip=W25Q64", "verify W25Q64 {dir}/huge.srec --json", 2,
     "\"exit_code\":2", "huge.srec: larger than any text image of the largest chip"},
    // Names as the window shows them, with the catalogue's own blanks, in any case.
    {"name with double blanks", "chip=93C46,supply=5", "blank '93C46  (5V)'", 0, "Memory is empty.",
     ""},
    {"auto in capitals", "chip=W25X10", "blank AUTO", 0, "Memory is empty.", "chip: W25X10"},
    {"candidates of a cut-off name", "", "blank '24C02 (5'", 2, "",
     "No chip 24C02 (5; did you mean 24C02 (5V)?\n"},
};

// googletest finds this by the argument's type and prints the row's name in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Scenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring a second testing::Test
// base beside the one CliEndToEnd already has.
class CliScenario : public CliEndToEnd, public testing::WithParamInterface<Scenario> {};

// Each row is a process of its own with a fresh emulated chip, so rows don't depend on one
// another's order. The texts are looked for anywhere in the output; both outputs are shown when
// the exit code is wrong, because the reason is usually on stderr.
TEST_P(CliScenario, ExitsAndPrintsAsExpected) {
  const Scenario& s = GetParam();
  const Result run = Cli(s.setting, s.arguments);
  EXPECT_EQ(run.exitCode, s.exitCode) << run.out << run.err;
  EXPECT_NE(run.out.find(s.inOut), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(s.inErr), std::string::npos) << run.err;
  // Not a terminal: no progress line.
  EXPECT_EQ(run.err.find('\r'), std::string::npos);
}

// googletest accepts letters, digits and "_" in a parameter's name, so the rest is replaced: "24C
// detect at 3.3 V" becomes "24C_detect_at_3_3_V".
std::string ScenarioName(const testing::TestParamInfo<Scenario>& scenario) {
  std::string name = scenario.param.name;
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for a negative value, which a plain char may
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Commands, CliScenario, testing::ValuesIn(kScenarios), ScenarioName);

// The runs that later ones build on use ASSERT, so a failed read isn't followed by misleading
// errors about its file.
TEST_F(CliEndToEnd, ReadWritesTheChipToTheFile) {
  ASSERT_EQ(Cli("chip=24C02,supply=5", "write 24C02 {dir}/24c02.bin").exitCode, 0);
  // A fresh emulator holds its pattern; what was read must verify against it and nothing else.
  ASSERT_EQ(Cli("chip=24C02,supply=5,fill=pattern", "read 24C02 {dir}/pattern.bin").exitCode, 0);
  EXPECT_EQ(fs::file_size(folder_ / "pattern.bin"), 256U);
  EXPECT_EQ(Cli("chip=24C02,supply=5,fill=pattern", "verify 24C02 {dir}/pattern.bin").exitCode, 0);
  // An erased chip must not match the file. This shows that the read stored the pattern rather
  // than 0xFF, and that verify really compares.
  EXPECT_EQ(Cli("chip=24C02,supply=5", "verify 24C02 {dir}/pattern.bin").exitCode, 1);
}

// Through a text format: read to the file, verify against it, write it to an erased chip.
// The W25X10 holds 128 KiB, so the records cross the 64 KiB boundary.
TEST_F(CliEndToEnd, TextFormatsRoundTrip) {
  // Each entry is a file name, with the options that go with it where the extension alone doesn't
  // choose the format. The entry is appended to the command as it stands.
  const char* const files[] = {"round.hex", "round.srec", "round.s19", "round.txt --format ihex",
                               "round.dat --format srec"};
  for (const std::string file : files) {
    SCOPED_TRACE(file);
    const std::string path = "{dir}/" + file;
    const std::string pattern = "chip=W25X10,fill=pattern";
    ASSERT_EQ(Cli(pattern, "read W25X10 " + path).exitCode, 0);
    // Cuts the options off: "round.txt --format ihex" gives "round.txt". For a name without a
    // blank find gives npos, and substr keeps the whole of it.
    const std::string text = ReadText(folder_ / file.substr(0, file.find(' ')));
    // Text formats need two hexadecimal digits for a byte, so 131072 bytes take more than 262144
    // characters. A file written as plain binary would be 131072 long and fail here.
    EXPECT_GT(text.size(), 2U * 128 * 1024) << "not a text format";
    EXPECT_EQ(Cli(pattern, "verify W25X10 " + path).exitCode, 0);
    EXPECT_EQ(Cli("chip=W25X10", "verify W25X10 " + path).exitCode, 1);
    // This chip starts erased and is gone when the process ends, so no later run can look at it.
    // The exit code carries the result: write compares what it programmed, as the scenario with a
    // corrupted byte shows by ending with 1.
    EXPECT_EQ(Cli("chip=W25X10", "write W25X10 " + path).exitCode, 0);
  }
}

// The whole of stdout as one JSON object on one line, read by a strict reader; null when it is
// anything else.
nlohmann::json OneObject(const std::string& out) {
  // The one line feed has to be the last character; none at all, or an earlier one, fails. empty()
  // is asked first because size() - 1 would wrap round to npos for an empty text, the same value
  // find gives when there is no line feed.
  if (out.empty() || out.find('\n') != out.size() - 1) return nullptr;
  // With false as the third argument a syntax error gives a discarded value instead of an
  // exception. It is no object, so the caller gets null and its ASSERT_TRUE(is_object()) can print
  // the output.
  nlohmann::json value = nlohmann::json::parse(out, nullptr, false);
  return value.is_object() ? value : nullptr;
}

// Checks twice: the output must parse as one object whose exit_code is that of the process, and
// the listed pieces must stand in it literally.
TEST_F(CliEndToEnd, JsonIsOneObjectWithTheResult) {
  const struct {
    const char* setting;
    const char* arguments;
    // Looked for in the raw text, not in the parsed object, so spacing and the order of keys
    // inside a nested object are fixed as well. In the first case 17 is 0x11, the first byte of
    // Pattern, 255 is the erased chip and 131072 is every byte of the 128 KiB.
    std::vector<std::string> fields;
  } cases[] = {
      {"chip=W25X10",
       "verify W25X10 {dir}/w25x10.bin --json",
       {R"j("command":"verify")j", R"j("chip":"W25X10")j", R"j("result":"check-failed")j",
        R"j("exit_code":1)j", R"j("message":"Data is different.")j",
        R"j("difference":{"address":0,"file_byte":17,"chip_byte":255,"count":131072})j"}},
      {"chip=24C02,supply=5,fault=final:4552",
       "--json write 24C02 {dir}/24c02.bin",
       {R"j("exit_code":3)j", R"j("message":"Incorrect communication (E-307)")j"}},
      {"devices=none", "version --json", {R"j("chip":null)j", R"j("exit_code":4)j"}},
      {"chip=W25Q64", "detect --json", {R"j("chip":"W25Q64")j", R"j("result":"ok")j"}},
      {"chip=24C02", "detect --json", {R"j("jedec":"FFFFFF")j", R"j("short_id":"FFFF")j"}},
      {"",
       "list 24c0 --json",
       {R"j("command":"list")j",
        R"j({"family":"Eeprom 24...","name":"24C02 (5V)","size":256,"jedec":"","short_id":"","type":11,"source":"built-in"})j"}},
      {"", "blank 93C46 --json", {R"j("candidates":["93C46 (5V)","93C46 (5V) 16-bit"])j"}},
      {"", "frobnicate --json", {R"j("exit_code":2)j"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli(c.setting, c.arguments);
    const nlohmann::json result = OneObject(run.out);
    ASSERT_TRUE(result.is_object()) << run.out;
    EXPECT_EQ(result["exit_code"], run.exitCode);
    for (const std::string& field : c.fields)
      EXPECT_NE(run.out.find(field), std::string::npos) << run.out;
  }
}

// "--yes=no" once erased the chip: an option without a value refuses one before the
// programmer is opened, so the emulator's trace of every byte stays empty.
TEST_F(CliEndToEnd, OptionsWithoutAValueRefuseOneAndTouchNothing) {
  for (const char* option : {"--yes=no", "-y=0", "--json=x", "--help=x", "--=x"}) {
    SCOPED_TRACE(option);
    const fs::path trace = folder_ / "trace";
    // The name is used by several tests and by each turn of the loop, so a trace left by an
    // earlier run must go before its size can say anything about this one.
    fs::remove(trace);
    const Result run = Cli("chip=W25X10,fill=pattern,trace=" + trace.string(),
                           std::string("erase W25X10 ") + option);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("takes no value"), std::string::npos) << run.err;
    // A missing trace counts as empty, since a run refused early may not have created the file at
    // all.
    EXPECT_EQ(fs::exists(trace) ? fs::file_size(trace) : 0U, 0U);
  }
}

// One rule: --json before "--" gives exactly one JSON object for every outcome, usage errors
// included, naming the command word given or null; a name or message in bytes that are not
// UTF-8 still gives valid JSON.
TEST_F(CliEndToEnd, JsonForEveryOutcome) {
  // --json counts wherever it stands before "--": also when it carries a value it must not have,
  // and when it sits where --socket expects its own value. These runs end with 2 and still have to
  // print the object. The escapes put bytes into the arguments that are not UTF-8: \xff can't
  // occur in it, and \xc3 needs a continuation byte where "(" follows.
  const struct {
    const char* arguments;
    int exitCode;
    // A JSON value rather than a string, so that nullptr can stand for the null expected when no
    // known command was given.
    nlohmann::json command;
  } cases[] = {
      {"--json frob", 2, nullptr},
      {"--json=1 frob", 2, nullptr},
      {"--json=1 list", 2, "list"},
      {"--json read W25Q64", 2, "read"},
      {"--socket --json blank W25Q64", 2, "blank"},
      {"--json --yes=no erase W25Q64", 2, "erase"},
      {"--json", 2, nullptr},
      {"--json --help", 0, "help"},
      {"--json --version", 0, nullptr},
      {"--json blank '\xff'", 2, "blank"},
      {"--json verify W25X10 '\xc3(.hex'", 2, "verify"},
      {"--json erase W25X10", 5, "erase"},
      {"--json erase W25X10 -y", 0, "erase"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli("chip=W25X10", c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    const nlohmann::json result = OneObject(run.out);
    ASSERT_TRUE(result.is_object()) << run.out;
    EXPECT_EQ(result["exit_code"], run.exitCode);
    EXPECT_EQ(result["command"], c.command);
  }
  // After "--" it is a word like any other.
  const Result run = Cli("", "frob -- --json");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
}

// The name is given just as the list prints it, with its blank and brackets, and must select its
// own row alone. The whole output is compared, so column widths and the "-" for a missing ID are
// fixed too.
TEST_F(CliEndToEnd, ListFindsTheNamesItPrints) {
  const Result run = Cli("", "list '24C02 (5V)'");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Eeprom 24...    24C02 (5V)             256 B   -      -    11  built-in\n");
}

// The filter is written in small letters and must find the names in capitals.
TEST_F(CliEndToEnd, ListFiltersByName) {
  const Result all = Cli("", "list");
  const Result some = Cli("", "list w25q");
  EXPECT_EQ(all.exitCode, 0);
  // One line for each built-in chip and no header, as stdout is a file. The number has to follow
  // when the catalogue grows or shrinks. It holds because the home and the machine's folder that
  // Cli() sets contain no chips file here.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 215);
  EXPECT_EQ(some.out,
            "Flash W25...    W25Q20                 256 KB  EF4012 EF11  4  built-in\n"
            "Flash W25...    W25Q40                 512 KB  EF4013 EF12  4  built-in\n"
            "Flash W25...    W25Q80                 1 MB    EF4014 EF13  4  built-in\n"
            "Flash W25...    W25Q16                 2 MB    EF4015 EF14  4  built-in\n"
            "Flash W25...    W25Q32                 4 MB    EF4016 EF15  4  built-in\n"
            "Flash W25...    W25Q64                 8 MB    EF4017 EF16  4  built-in\n"
            "Flash W25...    W25Q128                16 MB   EF4018 EF17  4  built-in\n");
}

// On a terminal, which script(1) gives the program, the bar is drawn and questions are asked.
TEST_F(CliEndToEnd, OnATerminalShowsProgressAndAsks) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script(1) is not installed";
  const struct {
    const char* answer;
    int exitCode;
    const char* shown;
  } cases[] = {
      {"y", 0, "#] 100%  128.0 KiB / 128.0 KiB"},  // the bar as wide as the terminal allows
      {"n", 5, "Do you continue ?\r\n[y/N] "},
  };
  for (const auto& c : cases) {
    // The answer reaches the program through the terminal that script opens. -e makes script end
    // with the program's exit code, without which the second case could not be told from the
    // first; /dev/null takes the typescript. The terminal turns "\n" into "\r\n", hence the "\r\n"
    // in the expected question.
    const std::string command = std::string("echo ") + c.answer +
                                " | env LANG=C MORVA_EMULATOR=chip=W25X10 script -qec \"'" +
                                CHIPBENCH_CLI_BINARY "' erase W25X10\" /dev/null";
    const testsupport::CommandOutcome run = testsupport::RunCommand(command);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.answer;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
  }
}

TEST_F(CliEndToEnd, MessagesFollowTheLanguage) {
  // Cli() fixes the language to C, so this test builds its own command. 2>&1 joins both outputs in
  // one text that is compared whole: the notice from stderr has to come before the result from
  // stdout.
  const std::string command =
      "env LANG=de_DE.UTF-8 MORVA_EMULATOR=chip=W25X10 '" CHIPBENCH_CLI_BINARY
      "' blank W25X10 2>&1 </dev/null";
  const testsupport::CommandOutcome run = testsupport::RunCommand(command);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "Emuliertes Programmiergerät (MORVA_EMULATOR)\nSpeicher ist leer.\n");
}

// Bits the emulator flips in each pass are the unstable bytes the read lists, each with the
// value every pass read, and the kept image is the first pass's where two disagree.
TEST_F(CliEndToEnd, PassesNameTheBytesTheEmulatorFlipped) {
  const fs::path trace = folder_ / "flaky-trace";
  fs::remove(trace);
  // The fixed seed makes the flips the same in each run of the test. Two passes are the least that
  // can disagree, and differing passes end with 6 although the file is written.
  const Result run = Cli("chip=W25X10,fill=pattern,flaky=8,seed=7,trace=" + trace.string(),
                         "read W25X10 {dir}/flaky.bin --passes 2 --json");
  EXPECT_EQ(run.exitCode, 6) << run.err;
  const nlohmann::json result = OneObject(run.out);
  ASSERT_TRUE(result.is_object()) << run.out;
  EXPECT_EQ(result["result"], "reads-differ");
  EXPECT_EQ(result["diagnosis"], "bad-contact");
  EXPECT_NE(run.err.find("Likely cause: bad contact: check the clip."), std::string::npos);
  // "dev0 flip pass=P address=0xA bit=B old=O new=N", per pass.
  std::map<std::uint32_t, std::vector<unsigned>> flipped;  // address: the passes that flipped it
  std::istringstream lines(ReadText(trace));
  for (std::string line; std::getline(lines, line);) {
    unsigned pass = 0, address = 0, bit = 0, old = 0, now = 0;
    // Five converted values mean that the whole pattern matched; the other lines of the trace
    // convert fewer and are passed over.
    if (std::sscanf(line.c_str(), "dev0 flip pass=%u address=0x%X bit=%u old=%X new=%X", &pass,
                    &address, &bit, &old, &now) == 5) {
      // The map sorts by address, which is the order in which the JSON list is walked below.
      flipped[address].push_back(pass);
    }
  }
  // 8 flips in each of 2 passes make 16 addresses only if no byte was hit twice. The comparison of
  // single bits below depends on that, so a different seed would have to keep it true.
  ASSERT_EQ(flipped.size(), 16U);  // 8 in each pass, at different bytes
  ASSERT_EQ(result["unstable_count"], flipped.size());
  const std::string kept = ReadText(folder_ / "flaky.bin");
  // Runs in step with the loop over the map, one entry for each address, so a list in another
  // order fails at its first wrong address. The equal counts asserted above keep the two from
  // running out at different points.
  auto listed = result["unstable"].begin();
  for (const auto& [address, passes] : flipped) {
    ASSERT_NE(listed, result["unstable"].end());
    EXPECT_EQ((*listed)["address"], address);
    const auto& values = (*listed)["values"];
    ASSERT_EQ(values.size(), 2U);
    // The byte was flipped in one pass and read correctly in the other, so the two values differ
    // in a single bit: 0x11 and 0x13, for example, give 0x02 under XOR, with one bit set.
    EXPECT_EQ(std::popcount(values[0].get<unsigned>() ^ values[1].get<unsigned>()), 1);
    // values[0] is what the first pass read, and that is kept even where the first pass was the
    // one flipped. The cast is needed because a char from the file may be negative.
    EXPECT_EQ(static_cast<std::uint8_t>(kept[address]), values[0].get<unsigned>());
    ++listed;
  }
  // The kept copy says how it was read, beside its digest.
  fs::path newest;
  // Other tests of the suite read chips with the same home and leave their copies here, so the
  // latest checksum file is taken as the one of this run. empty() comes first in the condition
  // because asking for the time of an empty path would throw.
  for (const auto& entry : fs::directory_iterator(folder_ / "home/.local/state/chipbench/reads")) {
    if (entry.path().extension() == ".sha256" &&
        (newest.empty() || fs::last_write_time(entry) > fs::last_write_time(newest))) {
      newest = entry.path();
    }
  }
  EXPECT_NE(ReadText(newest).find("# chipbench: 2 read passes, 16 bytes unstable"),
            std::string::npos)
      << ReadText(newest);
}

// Every successful read leaves a copy in the state folder unless the user said otherwise; a copy
// that cannot be made is said on stderr and the read still succeeds.
TEST_F(CliEndToEnd, ReadKeepsACopy) {
  // A plain file where a state folder is expected: no folder can be created below it, which
  // provokes the "cannot create" message.
  std::ofstream(folder_ / "plain-file") << "x";
  fs::create_directories(folder_ / "config-off/chipbench");
  // Read through XDG_CONFIG_HOME by the case "off in the file". The other setting in it has to be
  // accepted alongside.
  std::ofstream(folder_ / "config-off/chipbench/chipbench.conf")
      << "usb-ids = 0403:6001\nkeep-reads = false\n";
  fs::create_directories(folder_ / "open-state/chipbench/reads");
  // The mode is set explicitly because the folders just created follow the umask, which commonly
  // denies others the right to write.
  fs::permissions(folder_ / "open-state/chipbench/reads", fs::perms::all);
  const struct {
    const char* name;
    const char* environment;
    const char* folder;  // where the copy goes, "" for nowhere
    const char* inErr;   // "" for an empty stderr
  } cases[] = {
      {"home", "HOME={dir}/keep-home", "keep-home/.local/state/chipbench/reads", ""},
      {"state home", "XDG_STATE_HOME={dir}/keep-state", "keep-state/chipbench/reads", ""},
      {"off for one run", "HOME={dir}/keep-off CHIPBENCH_KEEP_READS=0", "", ""},
      {"off in the file", "HOME={dir}/keep-conf XDG_CONFIG_HOME={dir}/config-off", "", ""},
      {"state folder unwritable", "XDG_STATE_HOME={dir}/plain-file", "",
       "no copy of the read kept: cannot create "},
      {"a relative state home is ignored", "HOME={dir}/keep-rel XDG_STATE_HOME=rel-state",
       "keep-rel/.local/state/chipbench/reads", ""},
      {"a folder others may write", "XDG_STATE_HOME={dir}/open-state", "",
       "reads may be written by other users"},
  };
  for (const auto& c : cases) {
    // The case's variables stand after Cli()'s own HOME and after its -u options, so they take
    // effect. Every case that expects a copy has a home or state folder of its own, and one read
    // therefore leaves exactly one copy there.
    const Result run =
        Cli("chip=24C02,supply=5,fill=pattern", "read 24C02 {dir}/kept.bin", c.environment);
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(ReadText(folder_ / "kept.bin").size(), 256U) << c.name;
    ASSERT_TRUE(run.err.starts_with(kEmulatorNotice)) << c.name << ": " << run.err;
    // The notice about the emulator is expected first in every case. What remains must be nothing,
    // or one single line about the copy that was not kept.
    const std::string said = run.err.substr(kEmulatorNotice.size());
    if (*c.inErr == '\0') {
      EXPECT_EQ(said, "") << c.name;
    } else {
      EXPECT_NE(said.find(c.inErr), std::string::npos) << c.name << ": " << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.name << ": " << said;
    }
    if (*c.folder == '\0') continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_ / c.folder))
      files.push_back(entry.path());
    // A directory is listed in no particular order. Sorted, the copy comes before its checksum
    // file, because a name precedes the same name with ".sha256" added.
    std::sort(files.begin(), files.end());
    // The copy and its checksum file, which knows of one read pass.
    ASSERT_EQ(files.size(), 2U) << c.name;
    const std::string name = files[0].filename();
    // In the copy's name the blank and the brackets of "24C02 (5V)" have become "_", which gives
    // "24C02__5V_"; one more "_" separates it from what follows.
    EXPECT_NE(name.find("_24C02__5V__"), std::string::npos) << name;
    EXPECT_EQ(ReadText(files[0]), ReadText(folder_ / "kept.bin")) << c.name;
    EXPECT_EQ(files[1].filename(), name + ".sha256");
    // Digest, two blanks and the file name are the layout sha256sum reads, and the line that
    // begins with "#" comes after it.
    EXPECT_NE(ReadText(files[1]).find("  " + name + "\n# chipbench: 1 read pass\n"),
              std::string::npos)
        << ReadText(files[1]);
  }
  EXPECT_FALSE(fs::exists(folder_ / "keep-off/.local/state")) << "off for one run";
  EXPECT_FALSE(fs::exists(folder_ / "keep-conf/.local/state")) << "off in the file";
  // A relative path here means the directory the test runs in, which the program inherits; a state
  // folder taken literally would appear there.
  EXPECT_FALSE(fs::exists("rel-state")) << "a relative state home is ignored";
  EXPECT_TRUE(fs::is_empty(folder_ / "open-state/chipbench/reads")) << "a folder others may write";
}

// A read into a path that cannot be written once read the whole chip first and then failed
// without a reason. It is refused before the programmer is touched (the emulator's trace of
// every byte stays empty), in the system's words.
TEST_F(CliEndToEnd, ReadRefusesAFileThatCannotBeWrittenBeforeTouchingTheProgrammer) {
  // Used as if it were a folder in {dir}/a-file/x.bin, to get the system's "Not a directory".
  std::ofstream(folder_ / "a-file") << "x";
  const struct {
    const char* arguments;
    const char* inErr;
  } cases[] = {
      {"read W25X10 /nonexistent/x.bin",
       "cannot write \"/nonexistent/x.bin\": folder /nonexistent: No such file or directory; the "
       "chip was not read."},
      {"read auto /nonexistent/x.bin", "No such file or directory; the chip was not read."},
      {"read W25X10 .", "cannot write \".\": Is a directory;"},
      {"read W25X10 ''", "cannot write \"\": the file name is empty;"},
      {"read W25X10 {dir}", "Is a directory;"},
      {"read W25X10 {dir}/a-file/x.bin", "Not a directory;"},
      {"read W25X10 /dev/full", "not a regular file;"},
      {"--json read W25X10 /nonexistent/x.bin", "No such file or directory;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path trace = folder_ / "trace";
    fs::remove(trace);
    // The emulated chip is there and could be read, so exit code 2 and the empty trace come from
    // the file name alone. The old trace has been removed first, as it would be counted otherwise.
    const Result run = Cli("chip=W25X10,fill=pattern,trace=" + trace.string(), c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Read the data finished."), std::string::npos) << run.err;
    EXPECT_EQ(fs::exists(trace) ? fs::file_size(trace) : 0U, 0U);
  }
}

// A mistyped name gets the nearest names, for every command that takes a chip.
TEST_F(CliEndToEnd, AMistypedChipNameGetsTheNearestNames) {
  // The nearest name isn't simply one with a single character changed: W25Q46 has W25Q16 and
  // W25Q40 at that distance, yet the answer must be W25Q64, the same digits swapped. 25050 is as
  // close to four names, and all four are then listed, one to a line, instead of one being chosen.
  const struct {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"blank W25Q46", "No chip W25Q46; did you mean W25Q64?\n"},
      {"erase W25Q64FV --yes", "No chip W25Q64FV; did you mean W25Q64?\n"},
      {"read MX25L6405D {dir}/suggested.bin", "No chip MX25L6405D; did you mean MX25L6405?\n"},
      {"write M95040 {dir}/25040.bin", "No chip M95040; did you mean 95040?\n"},
      {"verify w25q46 {dir}/w25x10.bin", "No chip w25q46; did you mean W25Q64?\n"},
      {"blank 25050",
       "No chip 25050; did you mean one of these?\n  25010\n  25020\n  25040\n  25080\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli("chip=W25Q64", c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    // The whole of stderr is compared, so the suggestion stands directly after the notice and
    // nothing may follow it.
    EXPECT_EQ(run.err, kEmulatorNotice + c.err);
  }
  // The same mistake in JSON: the names come as an array for a script, and the message is the text
  // of stderr without its line feed.
  const nlohmann::json result = OneObject(Cli("", "blank W25Q46 --json").out);
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["candidates"], nlohmann::json::array({"W25Q64"}));
  EXPECT_EQ(result["message"], "No chip W25Q46; did you mean W25Q64?");
}

// A filter that matches nothing is an error a script sees, not an empty success.
TEST_F(CliEndToEnd, ListSaysWhenNoChipMatches) {
  const Result run = Cli("", "list m95");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "no chip matches \"m95\"; 'chipbench-cli list' shows all\n");
  const Result json = Cli("", "list m95 --json");
  EXPECT_EQ(json.exitCode, 2);
  const nlohmann::json result = OneObject(json.out);
  ASSERT_TRUE(result.is_object()) << json.out;
  // The key is there with an empty array, so a script can go through the chips without first
  // asking whether there was an error.
  EXPECT_EQ(result["chips"], nlohmann::json::array());
  EXPECT_EQ(result["exit_code"], 2);
}

// Read by a person on a terminal, the list has a header; through a pipe it has none (above).
TEST_F(CliEndToEnd, ListHasAHeaderOnATerminal) {
  if (!fs::exists("/usr/bin/script")) GTEST_SKIP() << "script(1) is not installed";
  // script gives the program a terminal as its stdout, which Cli() with its output files can't do.
  // The terminal adds the "\r" to both lines; apart from that the row is the one expected of the
  // list without a header.
  const testsupport::CommandOutcome run = testsupport::RunCommand(
      "env LANG=C script -qec \"'" CHIPBENCH_CLI_BINARY "' list w25q64\" /dev/null </dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            "FAMILY          NAME                   SIZE    JEDEC  ID   TYPE  SOURCE\r\n"
            "Flash W25...    W25Q64                 8 MB    EF4017 EF16  4  built-in\r\n");
}

// "help read", "read --help" and "--help read" give read's own help; help of a word that is no
// command is refused.
TEST_F(CliEndToEnd, HelpOfOneCommand) {
  // This output is the reference: the other ways of asking must print exactly the same text, not
  // just something similar.
  const Result asked = Cli("", "help read");
  EXPECT_EQ(asked.exitCode, 0);
  EXPECT_TRUE(asked.out.starts_with("Usage: chipbench-cli [OPTIONS] read CHIP FILE\n"))
      << asked.out;
  EXPECT_NE(asked.out.find("  --format bin|ihex|srec"), std::string::npos);
  EXPECT_NE(asked.out.find("Example:\n  chipbench-cli read W25Q64 backup.bin\n"),
            std::string::npos);
  // The last form has a chip and a file as well. Help must win over the command, so it ends with 0
  // without a device being set up.
  for (const char* arguments : {"read --help", "--help read", "read W25Q64 x.bin -h"}) {
    const Result run = Cli("", arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments;
    EXPECT_EQ(run.out, asked.out) << arguments;
  }
  const Result unknown = Cli("", "help frob");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_NE(unknown.err.find("unknown command frob"), std::string::npos) << unknown.err;
  EXPECT_NE(Cli("", "help").out.find("  help [COMMAND]"), std::string::npos);
}

// A write to the emulator once passed for a real one. Every command that uses a device says
// once that it is emulated; MORVA_EMULATOR set but empty, or malformed, is the real bus (where
// nothing has the ID 0000:0000).
TEST_F(CliEndToEnd, SaysOnceThatTheProgrammerIsEmulated) {
  const struct {
    const char* setting;
    const char* arguments;
    int exitCode;
    // How often the notice must stand on stderr. It is 0 for commands that use no device, even
    // when the emulator is set.
    long notices;
  } cases[] = {
      {"chip=W25X10", "blank W25X10", 0, 1},
      {"chip=W25X10", "write W25X10 {dir}/w25x10.bin", 0, 1},
      {"chip=W25X10", "--json blank W25X10", 0, 1},
      {"devices=none", "version", 4, 1},
      {"chip=W25X10", "doctor", 0, 1},
      {"chip=W25X10", "list w25x10", 0, 0},
      {"chip=W25X10", "--help", 0, 0},
      {"", "version", 4, 0},
      {"", "blank W25Q64", 4, 0},
      {"chip=nothing", "version", 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " " + c.arguments);
    // Keeps the rows without a valid emulator setting away from a programmer that may be plugged
    // into the machine: no device has this ID, so they end with 4 wherever the test is run.
    const Result run = Cli(c.setting, c.arguments, "CHIPBENCH_USB_IDS=0000:0000");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    long notices = 0;
    // Counts the notices that don't overlap. Moving on by the length of the notice is what ends
    // the loop; from the same position find would give the same match again.
    for (std::size_t at = 0; (at = run.err.find(kEmulatorNotice, at)) != std::string::npos;
         at += kEmulatorNotice.size()) {
      ++notices;
    }
    EXPECT_EQ(notices, c.notices) << run.err;
    // stdout carries results and JSON that scripts read, so the notice must stay out of it.
    EXPECT_EQ(run.out.find("Emulated"), std::string::npos) << run.out;
  }
}

// "123456789" as every format holds it, and the published check values of that input.
const char* const kCheckSums[] = {
    "CRC-16   0x31C3", "CRC-32   cbf43926", "MD5      25f9e794323b453885f5181f1b624d0b",
    "SHA-1    f7c3bc1d808e04732adf679965ccc34ca7ae3441",
    "SHA-256  "
    "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225"};

// The sums of the image a file holds, whatever its format, without touching a programmer: the
// emulator's trace of every byte stays empty and no emulator notice is given.
TEST_F(CliEndToEnd, ChecksumOfAnImageFile) {
  std::string expected;
  for (const char* line : kCheckSums) expected += std::string(line) + "\n";
  for (const char* file : {"check.bin", "check.hex", "check.srec", "check.txt --format ihex"}) {
    SCOPED_TRACE(file);
    const fs::path trace = folder_ / "trace";
    fs::remove(trace);
    // The setting names just a trace, so anything sent to an emulated programmer would leave bytes
    // in it. The empty stderr expected below rules out the notice as well.
    const Result run = Cli("trace=" + trace.string(), std::string("checksum {dir}/") + file);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fs::exists(trace) ? fs::file_size(trace) : 0U, 0U);
  }
  // In JSON the sums are in small letters without a prefix: the CRC-16 printed as 0x31C3 in the
  // text is "31c3" here.
  const nlohmann::json result = OneObject(Cli("", "checksum {dir}/check.hex --json").out);
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["command"], "checksum");
  EXPECT_EQ(result["exit_code"], 0);
  EXPECT_EQ(result["crc16"], "31c3");
  EXPECT_EQ(result["crc32"], "cbf43926");
  EXPECT_EQ(result["md5"], "25f9e794323b453885f5181f1b624d0b");
  EXPECT_EQ(result["sha1"], "f7c3bc1d808e04732adf679965ccc34ca7ae3441");
  EXPECT_EQ(result["sha256"], "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");
}

TEST_F(CliEndToEnd, ChecksumRefusesAFileItCannotUse) {
  const struct {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"checksum {dir}/none.bin", "none.bin: Can not read file.\n"},
      {"checksum {dir}/bad.hex", "bad.hex:2: "},
      {"checksum {dir}/huge.bin", "huge.bin: longer than the largest chip (16777216 bytes)\n"},
      {"checksum {dir}", "Can not read file.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli("", c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // The same file once more in JSON: the refusal must be an object with the exit code, without
    // sums that a script could take for those of the file.
    const nlohmann::json result = OneObject(Cli("", std::string(c.arguments) + " --json").out);
    ASSERT_TRUE(result.is_object());
    EXPECT_EQ(result["exit_code"], 2);
    EXPECT_FALSE(result.contains("sha256"));
  }
}

// The digests agree with coreutils' on a larger file, where one is installed.
TEST_F(CliEndToEnd, ChecksumAgreesWithCoreutils) {
  const nlohmann::json result = OneObject(Cli("", "checksum {dir}/w25x10.bin --json").out);
  ASSERT_TRUE(result.is_object());
  for (const char* name : {"md5", "sha1", "sha256"}) {
    const std::string program = std::string("/usr/bin/") + name + "sum";
    // A tool that isn't installed is passed over, so the test also runs where some of the three
    // are missing.
    if (!fs::exists(program)) continue;
    const testsupport::CommandOutcome run =
        testsupport::RunCommand(program + " '" + (folder_ / "w25x10.bin").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << program;
    // The tools print the digest, blanks and the file name; the part before the first blank is the
    // digest.
    EXPECT_EQ(run.output.substr(0, run.output.find(' ')), result[name]) << program;
  }
}

// read, write and verify say in JSON the CRC-32 and SHA-256 of the image read, or of the file's
// image padded to the chip as it was programmed or compared.
TEST_F(CliEndToEnd, DeviceCommandsGiveTheImagesSums) {
  // Uses the program's own checksum command as the reference. That is sound because the tests
  // above tie this command to published values and to coreutils.
  const auto sums = [](const std::string& file) {
    return OneObject(Cli("", "checksum {dir}/" + file + " --json").out);
  };
  // Run before the table is built, because the first row needs the sums of the file this read
  // writes.
  const nlohmann::json read = OneObject(
      Cli("chip=24C02,supply=5,fill=pattern", "read 24C02 {dir}/sums-read.bin --json").out);
  const struct {
    const char* name;
    nlohmann::json result;
    nlohmann::json image;
  } cases[] = {
      {"read", read, sums("sums-read.bin")},
      {"write", OneObject(Cli("chip=24C02,supply=5", "write 24C02 {dir}/short.bin --json").out),
       sums("short-padded.bin")},
      {"verify", OneObject(Cli("chip=24C02,supply=5", "verify 24C02 {dir}/short.bin --json").out),
       sums("short-padded.bin")},
      {"verify of a HEX file",
       OneObject(Cli("chip=24C02,supply=5", "verify 24C02 {dir}/check.hex --json").out),
       sums("check-padded.bin")},
  };
  // verify finds an erased chip here and reports a difference, but the sums describe the file's
  // image and must be given all the same. short.bin has 100 bytes, so its own sums would not
  // match; those of the image padded to 256 must.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.result.is_object());
    ASSERT_TRUE(c.image.is_object());
    EXPECT_EQ(c.result["crc32"], c.image["crc32"]);
    EXPECT_EQ(c.result["sha256"], c.image["sha256"]);
    EXPECT_EQ(c.result["sha256"].get<std::string>().size(), 64U);
  }
  // Without --json the sums are not printed on stdout.
  EXPECT_EQ(Cli("chip=24C02,supply=5", "verify 24C02 {dir}/short.bin").out.find("sha256"),
            std::string::npos);
}

// The largest chip, once: a whole 16 MiB read into a file.
TEST_F(CliEndToEnd, ReadsTheLargestChip) {
  const Result run = Cli("chip=W25Q128,fill=pattern", "read W25Q128 {dir}/w25q128.bin");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(fs::file_size(folder_ / "w25q128.bin"), 16U * 1024 * 1024);
}

// The chips files of the tests below: the user's, with a comment, a chip of a new size, one of a
// built-in chip's ID, a 1.8 V one of an ID no series table lists and one refused; and the
// machine's, with a chip the user's hides by name and one of its own.
constexpr const char* kUserChips =
    "; chips of the tests\n"
    "[MYFLASH]\nlike = W25Q64\njedec = C21234\nsize = 1536K\n"
    "[W25Q64 CLONE]\nlike = W25Q64\njedec = EF4017\nsize = 8M\n"
    "[LOW1V8]\nlike = W25Q32\njedec = A14016\nsize = 4M\nvoltage = 1.8\n"
    "[BADCHIP]\nlike = W25Q64\nsize = 32M\n";
// Its MYFLASH is 4M in size and the user's is 1536K, so the listing shows which of the two was
// taken. SHARED stands in this file alone and proves that the machine's file is read as well.
constexpr const char* kMachineChips =
    "[MYFLASH]\nlike = W25Q32\nsize = 4M\n"
    "[SHARED]\nlike = 24C02\nsize = 256\n";
// The home and the machine's folder that hold them.
constexpr const char* kChipsFiles =
    "HOME={dir}/chips-home CHIPBENCH_SYSTEM_CONFIG_DIR={dir}/chips-etc";

class CliUserChips : public CliEndToEnd {
 protected:
  // Hides the function of the same name in CliEndToEnd, and googletest calls just this one. The
  // base version therefore has to be called here, and first, since it sets folder_ and creates the
  // folder. The teardown is inherited and removes these files too.
  static void SetUpTestSuite() {
    CliEndToEnd::SetUpTestSuite();
    fs::create_directories(folder_ / "chips-home/.config/chipbench");
    fs::create_directories(folder_ / "chips-etc");
    std::ofstream(folder_ / "chips-home/.config/chipbench/chips.conf") << kUserChips;
    std::ofstream(folder_ / "chips-etc/chips.conf") << kMachineChips;
    // 1536 KiB, the size given for MYFLASH, so a write fills the chip exactly and nothing is
    // padded.
    WriteBytes(folder_ / "myflash.bin", Pattern(1536 * 1024));
  }
};

const Scenario kUserChipScenarios[] = {
    {"listed as the user's", "", "list myflash", 0,
     "Flash W25...    MYFLASH                1536 KB C21234 -     4  user\n",
     "/chips-home/.config/chipbench/chips.conf:17: BADCHIP: size 32M is more than the commands "
     "of W25Q64 can reach: at most 16777216 bytes\n"},
    {"the machine's chip", "", "list shared", 0,
     "SHARED                 256 B   -      -    11  user\n", ""},
    {"a refused entry named", "chip=W25Q64", "blank badchip", 2, "",
     "BADCHIP: size 32M is more than"},
    {"other commands go on", "chip=W25Q64", "blank W25Q64", 0, "Memory is empty.",
     "BADCHIP: size 32M"},
    {"detect takes the user's chip", "chip=W25Q64", "detect", 0,
     "W25Q64 CLONE (Flash W25..., 8 MB)\n", "also matches: W25Q64 (Flash W25..., built-in)\n"},
    {"auto takes the user's chip", "chip=W25Q64", "blank auto", 0, "Memory is empty.",
     "chip: W25Q64 CLONE\nalso matches: W25Q64 (Flash W25..., built-in)\n"},
    {"a 1.8 V chip of the user's refused", "chip=W25Q32,jedec=A14016", "blank LOW1V8", 5, "",
     "This chip runs at 1.8 V; the programmer drives 3.3 V, which can damage it. Is a 1.8 V "
     "adapter fitted?\nJEDEC ID: A14016\nChip: LOW1V8\nDescribed in: "},
    {"a 1.8 V chip of the user's with its adapter", "chip=W25Q32,jedec=A14016",
     "blank LOW1V8 --adapter-1v8", 0, "Memory is empty.", "--adapter-1v8: yes"},
    {"a 1.8 V chip of the user's detected", "chip=W25Q32,jedec=A14016", "detect", 5, "",
     "Chip: LOW1V8"},
};

// Takes its setup from CliUserChips, so the chips files exist before the first row is run.
class CliUserChipScenario : public CliUserChips, public testing::WithParamInterface<Scenario> {};

TEST_P(CliUserChipScenario, ExitsAndPrintsAsExpected) {
  const Scenario& s = GetParam();
  // Differs from the test of the built-in chips in the third argument, which points the home and
  // the machine's folder at the chips files.
  const Result run = Cli(s.setting, s.arguments, kChipsFiles);
  EXPECT_EQ(run.exitCode, s.exitCode) << run.out << run.err;
  EXPECT_NE(run.out.find(s.inOut), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(s.inErr), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Chips, CliUserChipScenario, testing::ValuesIn(kUserChipScenarios),
                         ScenarioName);

// A chip of the user's, of a size no built-in chip has, written, verified and read back on an
// emulated chip of its ID and size that lives on in a file between the runs.
TEST_F(CliUserChips, ReadWriteAndVerifyOnTheEmulator) {
  // The emulated chip gets the ID and size that the user's file gives MYFLASH, so the programmer's
  // check of the socket agrees and no question is asked. image= names the file that makes the
  // write visible to the verify and the read.
  const std::string chip =
      "chip=W25Q64,jedec=C21234,size=1536K,image=" + (folder_ / "myflash-chip.bin").string();
  const Result written = Cli(chip, "write MYFLASH {dir}/myflash.bin", kChipsFiles);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_NE(written.out.find("Data loading completed."), std::string::npos);
  EXPECT_EQ(Cli(chip, "verify myflash {dir}/myflash.bin", kChipsFiles).exitCode, 0);
  const Result read = Cli(chip, "read MYFLASH {dir}/myflash-read.bin --json", kChipsFiles);
  ASSERT_EQ(read.exitCode, 0) << read.err;
  EXPECT_EQ(ReadText(folder_ / "myflash-read.bin"), ReadText(folder_ / "myflash.bin"));
  const nlohmann::json result = OneObject(read.out);
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["chip"], "MYFLASH");
  // Another chip in the socket is still another chip.
  EXPECT_EQ(Cli("chip=W25Q64", "blank MYFLASH", kChipsFiles).exitCode, 5);
}

// Both chips answer to EF4017. The chip chosen is the user's, and the candidates name it first,
// each with its source, so a script can see that the ID was not unique.
TEST_F(CliUserChips, DetectNamesEveryMatchInJson) {
  const nlohmann::json result = OneObject(Cli("chip=W25Q64", "detect --json", kChipsFiles).out);
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["chip"], "W25Q64 CLONE");
  EXPECT_EQ(
      result["candidates"],
      nlohmann::json::parse(R"([{"name":"W25Q64 CLONE","family":"Flash W25...","source":"user"},)"
                            R"({"name":"W25Q64","family":"Flash W25...","source":"built-in"}])"));
  const nlohmann::json listed = OneObject(Cli("", "list myflash --json", kChipsFiles).out);
  ASSERT_TRUE(listed.is_object());
  EXPECT_EQ(listed["chips"][0]["source"], "user");
  EXPECT_EQ(listed["chips"][0]["file"],
            (folder_ / "chips-home/.config/chipbench/chips.conf").string());
}

// chips add keeps every byte of the file and reads back; a name the file has, or a chip that
// is refused, changes nothing.
TEST_F(CliUserChips, AddKeepsTheFileAndRefusesWhatItCannotAdd) {
  // A home of its own, because this test writes to the chips file and the other tests rely on
  // theirs being unchanged. The folder doesn't exist yet: the first add has to create it along
  // with the file.
  const std::string environment = "HOME={dir}/add-home CHIPBENCH_SYSTEM_CONFIG_DIR={dir}/add-etc";
  const fs::path file = folder_ / "add-home/.config/chipbench/chips.conf";
  const Result first = Cli(
      "", "chips add W25Q64JW --like W25Q64 --jedec EF6017 --size 8M --voltage 1.8", environment);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "W25Q64JW added to " + file.string() + "\n");
  // Puts a comment before the entry and, after it, a line that starts with a tab and has no line
  // feed. An add that rewrote or tidied the file would lose one of these.
  const std::string before = "; mine\n" + ReadText(file) + "\t; the end";
  std::ofstream(file, std::ios::binary) << before;
  const Result second = Cli("", "chips add E2 --like 25040 --size 1K --json", environment);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  // Of the two line feeds the first ends the unfinished last line and the second leaves a blank
  // line before the new entry. Without the first, "[E2]" would become part of the comment.
  EXPECT_EQ(ReadText(file), before + "\n\n[E2]\nlike = 25040\nsize = 1K\n");
  const nlohmann::json added = OneObject(second.out);
  ASSERT_TRUE(added.is_object());
  EXPECT_EQ(added["chip"], "E2");
  EXPECT_EQ(added["file"], file.string());

  // The four reasons for a refusal: a name the file already has, in whatever case, a name of the
  // catalogue, an ID for a kind of chip that answers none, and a missing "like". Each ends with 2,
  // and the file is compared once after all of them.
  const struct {
    const char* arguments;
    const char* inErr;
  } refused[] = {
      {"chips add w25q64jw --like W25Q64 --size 8M", "w25q64jw: W25Q64JW is already described in"},
      {"chips add W25Q64 --like W25Q64 --size 8M", "W25Q64: the name is the catalogue's W25Q64"},
      {"chips add X --like 24C02 --size 256 --jedec EF6017",
       "X: chips like 24C02 (5V) answer no JEDEC ID"},
      {"chips add X --size 8M", "X: like is missing"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli("", c.arguments, environment);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
  }
  EXPECT_EQ(ReadText(file), before + "\n\n[E2]\nlike = 25040\nsize = 1K\n");
  // Both added entries must be valid when read back: W25Q64JW and E2 are the 2 chips counted.
  const Result checked = Cli("", "chips check", environment);
  EXPECT_EQ(checked.exitCode, 0) << checked.out;
  EXPECT_NE(checked.out.find(file.string() + ": 2 chips, 0 problems\n"), std::string::npos)
      << checked.out;
  EXPECT_EQ(Cli("", "list W25Q64JW", environment).exitCode, 0);
}

TEST_F(CliUserChips, CheckPrintsEveryProblem) {
  const Result run = Cli("", "chips check", kChipsFiles);
  EXPECT_EQ(run.exitCode, 2);
  const std::string user = (folder_ / "chips-home/.config/chipbench/chips.conf").string();
  // The whole output is compared: the machine's file comes first, then the user's, and a problem
  // follows the count of its file. BADCHIP is counted as the problem and not among the 3 chips.
  // One problem is enough for exit code 2.
  EXPECT_EQ(run.out, (folder_ / "chips-etc/chips.conf").string() + ": 2 chips, 0 problems\n" +
                         user + ": 3 chips, 1 problem\n" + user +
                         ":17: BADCHIP: size 32M is more than the commands of W25Q64 can reach: "
                         "at most 16777216 bytes\n");
  // A file named on the command line is checked instead, and one that can't be read is itself a
  // problem with the system's reason.
  const Result named = Cli("", "chips check {dir}/none.conf --json");
  EXPECT_EQ(named.exitCode, 2);
  const nlohmann::json result = OneObject(named.out);
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["problems"][0]["reason"], "cannot be read: No such file or directory");
}

}  // namespace

namespace keeping {

constexpr std::uint32_t kChip = 8 * 1024 * 1024;  // the W25Q64
// Must agree with the text "00:1E:06:45:3A:B2" expected of the layout command after the write.
constexpr chipbench::MacAddress kBoardMac{0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2};
// Differs from the board's address, so a write that failed to keep the region would show in the
// address read afterwards.
constexpr chipbench::MacAddress kVendorMac{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Fixes the size to that of the W25Q64. The address and the fill tell the board's own image from
// the vendor's one.
std::vector<std::uint8_t> BoardImage(const chipbench::MacAddress& mac, std::uint8_t fill) {
  return chipbench::testing::BoardImage(kChip, mac, fill);
}

// The counterpart of WriteBytes: unsigned bytes, so that the result can be compared directly with
// the vectors the images were made from. A missing file gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace keeping

// The chip lives in an image file, so each run is a process of its own as a user's would be:
// the write keeps, a later read finds what was kept, and the same write again writes nothing.
TEST_F(CliEndToEnd, WriteKeepingTheRestAcrossProcesses) {
  using keeping::kChip;
  // The file written covers the lower 4 MiB with 0x5A, and the upper half of the chip is still
  // Pattern. The range kept is therefore 4194304 to 8388607, the first byte past the file up to
  // the last of the chip.
  const std::vector<std::uint8_t> chip = Pattern(kChip);
  WriteBytes(folder_ / "keep-chip.bin", chip);
  const std::vector<std::uint8_t> half(kChip / 2, 0x5A);
  WriteBytes(folder_ / "half.bin", half);
  const std::string setting = "chip=W25Q64,image=" + (folder_ / "keep-chip.bin").string();

  const Result write = Cli(setting, "--yes --json write W25Q64 {dir}/half.bin --keep-rest");
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const nlohmann::json result = OneObject(write.out);
  EXPECT_EQ(result["kept"],
            nlohmann::json::parse(R"([{"from":4194304,"to":8388607,"source":"rest"}])"));
  EXPECT_EQ(result["already_on_chip"], false);
  EXPECT_EQ(result["changes"].size(), 1U);
  EXPECT_TRUE(result["first_read"].is_string());

  ASSERT_EQ(Cli(setting, "read W25Q64 {dir}/keep-back.bin").exitCode, 0);
  const std::vector<std::uint8_t> back = keeping::ReadBytes(folder_ / "keep-back.bin");
  ASSERT_EQ(back.size(), kChip);
  // Both halves are checked in what a separate process reads: the lower one must be the file, the
  // upper one the chip's old contents.
  EXPECT_TRUE(std::equal(half.begin(), half.end(), back.begin()));
  EXPECT_TRUE(std::equal(chip.begin() + kChip / 2, chip.end(), back.begin() + kChip / 2));

  // Taken after the first write and the read, so that any later saving of the chip's file comes
  // from the second write.
  const auto saved = fs::last_write_time(folder_ / "keep-chip.bin");
  const Result again = Cli(setting, "--yes --json write W25Q64 {dir}/half.bin --keep-rest");
  EXPECT_EQ(again.exitCode, 0) << again.err;
  const nlohmann::json second = OneObject(again.out);
  EXPECT_EQ(second["already_on_chip"], true);
  EXPECT_EQ(second["message"], "The chip already holds this image.");
  EXPECT_TRUE(second["changes"].empty());
  // Nothing was programmed, so the emulated chip was never saved again.
  EXPECT_EQ(fs::last_write_time(folder_ / "keep-chip.bin"), saved);
}

TEST_F(CliEndToEnd, WriteKeepingTheGbeRegionKeepsTheMac) {
  // The two images differ in the address and in the fill, so it can be seen afterwards which of
  // them a region came from.
  WriteBytes(folder_ / "board-chip.bin", keeping::BoardImage(keeping::kBoardMac, 0x11));
  WriteBytes(folder_ / "vendor.bin", keeping::BoardImage(keeping::kVendorMac, 0x22));
  const std::string setting = "chip=W25Q64,image=" + (folder_ / "board-chip.bin").string();

  // Without --yes and without a terminal the list of changes is a question refused.
  const Result refused = Cli(setting, "write W25Q64 {dir}/vendor.bin --keep gbe");
  // Nothing was written by this run, so the next one still finds the board's own contents. The
  // range printed ends at 0x002FFF, the last byte kept and not the one after it.
  EXPECT_EQ(refused.exitCode, 5);
  EXPECT_NE(refused.err.find("Kept from the chip:\n  0x001000-0x002FFF (gbe)\n"), std::string::npos)
      << refused.err;

  // The region is spelt "GbE" here and "gbe" above, and both must be understood. The JSON repeats
  // the spelling given on the command line as the source.
  const Result write = Cli(setting, "--yes --json write W25Q64 {dir}/vendor.bin --keep GbE");
  ASSERT_EQ(write.exitCode, 0) << write.err;
  const nlohmann::json result = OneObject(write.out);
  EXPECT_EQ(result["kept"][0]["source"], "GbE");
  EXPECT_EQ(result["changes"][0]["region"], "bios");

  // Reads the emulated chip's file directly as an image. It needs no programmer and shows what the
  // finished write left there, the address included.
  const Result layout = Cli("", "--json layout {dir}/board-chip.bin");
  ASSERT_EQ(layout.exitCode, 0) << layout.err;
  const nlohmann::json found = OneObject(layout.out);
  EXPECT_EQ(found["mac"], "00:1E:06:45:3A:B2");
  EXPECT_EQ(found["flash_size"], keeping::kChip);
  EXPECT_EQ(found["regions"][1]["name"], "gbe");
  const std::vector<std::uint8_t> chip = keeping::ReadBytes(folder_ / "board-chip.bin");
  // 0x3000 is the first byte after the region that was kept. Everything from there on must be the
  // vendor's fill, which shows that the write took place and kept no more than it was asked to.
  EXPECT_TRUE(
      std::all_of(chip.begin() + 0x3000, chip.end(), [](std::uint8_t b) { return b == 0x22; }));
}

TEST_F(CliEndToEnd, KeepListsAndLayoutsThatCannotBeUsed) {
  // Serves twice: as the contents of the emulated chip and, in one case, as a file as large as the
  // chip, past whose end nothing is left to keep.
  WriteBytes(folder_ / "keep-plain.bin", Pattern(keeping::kChip));
  const std::string setting = "chip=W25Q64,image=" + (folder_ / "keep-plain.bin").string();
  const struct {
    const char* name;
    // Differs by row because the layout command works on a file and gets no emulated chip.
    std::string setting;
    const char* arguments;
    int exitCode;
    const char* inErr;
  } cases[] = {
      {"a word that is no range", setting, "--yes write W25Q64 {dir}/half.bin --keep '0x10;0x20'",
       2, "--keep: \"0x10;0x20\": neither a range"},
      {"keep for a read", setting, "read W25Q64 {dir}/x.bin --keep-rest", 2,
       "--keep and --keep-rest are for write"},
      {"a region without a descriptor", setting, "--yes write W25Q64 {dir}/half.bin --keep me", 2,
       "\"me\": the chip holds no flash descriptor"},
      {"the rest of a file that fills the chip", setting,
       "--yes write W25Q64 {dir}/keep-plain.bin --keep-rest", 2,
       "the file fills the chip: nothing lies past its end"},
      {"no descriptor in the file", "", "layout {dir}/24c02.bin", 1,
       "The buffer holds no Intel flash descriptor"},
      {"an erased image refused", setting, "write W25Q64 {dir}/erased.bin", 5,
       "the image is all 0xFF: this would leave the chip erased"},
  };
  // The table holds just the names of these files, so it is enough that they exist before the loop
  // starts. half.bin is written here again so that the test also works when it is run alone.
  WriteBytes(folder_ / "half.bin", std::vector<std::uint8_t>(keeping::kChip / 2, 0x5A));
  // 4096 bytes that are all 0xFF, together with a command without --yes: the question whether the
  // chip may be left erased can't be asked without a terminal and counts as refused, exit code 5.
  WriteBytes(folder_ / "erased.bin", std::vector<std::uint8_t>(4096, 0xFF));
  const std::vector<std::uint8_t> before = keeping::ReadBytes(folder_ / "keep-plain.bin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result run = Cli(c.setting, c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.inErr), std::string::npos) << run.err;
  }
  // One comparison after all the cases: any of them that had written before refusing would have
  // changed the chip's file.
  EXPECT_TRUE(keeping::ReadBytes(folder_ / "keep-plain.bin") == before);
}
