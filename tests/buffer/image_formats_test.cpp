// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_formats.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <istream>
#include <numeric>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;

ParsedImage Parse(ImageFormat format, std::string_view text, std::uint32_t capacity) {
  return format == ImageFormat::IntelHex ? ParseIntelHex(text, capacity)
                                         : ParseSRecords(text, capacity);
}

std::string Format(ImageFormat format, const Bytes& data) {
  return format == ImageFormat::IntelHex ? FormatIntelHex(data) : FormatSRecords(data);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(FormatForPath, ChoosesByExtensionInAnyCase) {
  const struct {
    const char* path;
    ImageFormat format;
  } cases[] = {
      {"image.hex", ImageFormat::IntelHex},   {"IMAGE.HEX", ImageFormat::IntelHex},
      {"a/b/fw.IHex", ImageFormat::IntelHex}, {"x.srec", ImageFormat::SRecord},
      {"X.S19", ImageFormat::SRecord},        {"dump.SRec", ImageFormat::SRecord},
      {"x.bin", ImageFormat::Binary},         {"x", ImageFormat::Binary},
      {"x.hex.bin", ImageFormat::Binary},     {"hex", ImageFormat::Binary},
      {"dir.hex/image", ImageFormat::Binary}, {"x.s28", ImageFormat::Binary},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatForPath(c.path), c.format) << c.path;
  }
}

struct RoundTripCase {
  ImageFormat format;
  std::size_t size;
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ParsesBackWhatWasFormatted) {
  const auto [format, size] = GetParam();
  const Bytes data = testing::RandomBytes(size, static_cast<std::uint32_t>(size) + 7);
  const std::string text = Format(format, data);
  const auto capacity = static_cast<std::uint32_t>(size);

  const ParsedImage parsed = Parse(format, text, capacity);
  ASSERT_TRUE(parsed.ok) << "line " << parsed.line << ": " << parsed.error;
  EXPECT_TRUE(parsed.data == data);
  // The image fits a chip of exactly its size and no smaller one.
  if (size != 0) {
    EXPECT_FALSE(Parse(format, text, capacity - 1).ok);
  }
}

// Around each record edge, across 64 KiB, and up to where S-records need 32-bit addresses.
constexpr RoundTripCase kRoundTrips[] = {
    {ImageFormat::IntelHex, 0},        {ImageFormat::IntelHex, 1},
    {ImageFormat::IntelHex, 15},       {ImageFormat::IntelHex, 16},
    {ImageFormat::IntelHex, 17},       {ImageFormat::IntelHex, 0x10010},
    {ImageFormat::IntelHex, 0x100003}, {ImageFormat::SRecord, 0},
    {ImageFormat::SRecord, 1},         {ImageFormat::SRecord, 15},
    {ImageFormat::SRecord, 16},        {ImageFormat::SRecord, 17},
    {ImageFormat::SRecord, 0x10010},   {ImageFormat::SRecord, 0x100003},
    {ImageFormat::SRecord, 0x1000001},
};

std::string RoundTripName(const ::testing::TestParamInfo<RoundTripCase>& test) {
  return std::string(test.param.format == ImageFormat::IntelHex ? "IntelHex" : "SRecord") +
         std::to_string(test.param.size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTrip, ::testing::ValuesIn(kRoundTrips), RoundTripName);

TEST(FormatText, PinsTheRecordLayout) {
  Bytes counting(17);
  std::iota(counting.begin(), counting.end(), std::uint8_t{0x30});
  const struct {
    ImageFormat format;
    Bytes data;
    std::string_view text;
  } cases[] = {
      {ImageFormat::IntelHex, {}, ":00000001FF\n"},
      {ImageFormat::IntelHex, counting,
       ":020000040000FA\n"
       ":10000000303132333435363738393A3B3C3D3E3F78\n"
       ":0100100040AF\n"
       ":00000001FF\n"},
      {ImageFormat::SRecord, {}, "S00C00006368697062656E63684F\nS9030000FC\n"},
      {ImageFormat::SRecord, counting,
       "S00C00006368697062656E63684F\n"
       "S1130000303132333435363738393A3B3C3D3E3F74\n"
       "S104001040AB\n"
       "S9030000FC\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.format, c.data), c.text);
  }
}

TEST(FormatText, IntelHexStartsEach64KiBWithItsUpperAddress) {
  const Bytes data = testing::RandomBytes(0x10010, 3);
  const std::vector<std::string> lines = Lines(FormatIntelHex(data));
  // The first 64 KiB take the address record and 4096 data records.
  ASSERT_EQ(lines.size(), 1 + 4096 + 1 + 1 + 1);
  EXPECT_EQ(lines[0], ":020000040000FA");
  EXPECT_EQ(lines[4096].substr(0, 9), ":10FFF000");
  EXPECT_EQ(lines[4097], ":020000040001F9");
  EXPECT_EQ(lines[4098].substr(0, 9), ":10000000");
}

TEST(FormatText, SRecordsTakeTheNarrowestAddressForTheLastByte) {
  const struct {
    std::size_t size;
    std::string_view dataRecord;
    std::string_view terminator;
  } cases[] = {
      {0x10000, "S113", "S9030000FC"},
      {0x10001, "S214", "S804000000FB"},
      {0x1000000, "S214", "S804000000FB"},
      {0x1000001, "S315", "S70500000000FA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string text = FormatSRecords(Bytes(c.size, 0xA5));
    // The header is line 1; the text ends in a line end.
    const std::size_t second = text.find('\n') + 1;
    const std::size_t last = text.rfind('\n', text.size() - 2) + 1;
    EXPECT_EQ(text.substr(second, 4), c.dataRecord);
    EXPECT_EQ(text.substr(last), std::string(c.terminator) + "\n");
  }
}

struct Piece {
  std::uint32_t address;
  Bytes bytes;
};

Bytes Image(std::size_t size, const std::vector<Piece>& pieces) {
  Bytes image(size, 0xFF);
  for (const Piece& piece : pieces) {
    std::copy(piece.bytes.begin(), piece.bytes.end(), image.begin() + piece.address);
  }
  return image;
}

TEST(ParseText, ReadsHandWrittenFiles) {
  const struct {
    const char* name;
    ImageFormat format;
    std::string_view text;
    std::uint32_t capacity;
    Bytes expected;
  } cases[] = {
      {"gap between records is erased", ImageFormat::IntelHex,
       ":0400000011223344"
       "52\n:04001000AABBCCDDDE\n:00000001FF\n",
       64, Image(0x14, {{0, {0x11, 0x22, 0x33, 0x44}}, {0x10, {0xAA, 0xBB, 0xCC, 0xDD}}})},
      {"CRLF, lowercase, blank lines and trailing blanks",
       ImageFormat::IntelHex,
       ":0300000012ab340c\r\n\r\n:00000001ff  \r\n\r\n \t\n",
       64,
       {0x12, 0xAB, 0x34}},
      {"segment base is the value times 16", ImageFormat::IntelHex,
       ":020000021000EC\n:02000400C3A592\n:00000001FF\n", 0x20000,
       Image(0x10006, {{0x10004, {0xC3, 0xA5}}})},
      {"linear base, start addresses ignored", ImageFormat::IntelHex,
       ":020000040001F9\n:0400000300001234B3\n:0400000500001234B1\n:02FFFE005AA502\n"
       ":00000001FF\n",
       0x20000, Image(0x20000, {{0x1FFFE, {0x5A, 0xA5}}})},
      {"record past offset 0xFFFF goes on linearly", ImageFormat::IntelHex,
       ":04FFFE0001020304F5\n:00000001FF", 0x20000,
       Image(0x10002, {{0xFFFE, {0x01, 0x02, 0x03, 0x04}}})},
      {"under a linear base too", ImageFormat::IntelHex,
       ":020000040001F9\n:04FFFE0001020304F5\n:00000001FF\n", 0x30000,
       Image(0x20002, {{0x1FFFE, {0x01, 0x02, 0x03, 0x04}}})},
      {"under a segment base the offset wraps within the segment", ImageFormat::IntelHex,
       ":020000021000EC\n:04FFFE0001020304F5\n:00000001FF\n", 0x30000,
       Image(0x20000, {{0x1FFFE, {0x01, 0x02}}, {0x10000, {0x03, 0x04}}})},
      {"a linear base after a segment base runs on again", ImageFormat::IntelHex,
       ":020000021000EC\n:020000040001F9\n:04FFFE0001020304F5\n:00000001FF\n", 0x30000,
       Image(0x20002, {{0x1FFFE, {0x01, 0x02, 0x03, 0x04}}})},
      {"a later record wins",
       ImageFormat::IntelHex,
       ":0400000011111111B8\n:020001002222B9\n:00000001FF\n",
       64,
       {0x11, 0x22, 0x22, 0x11}},
      {"end-of-file record alone", ImageFormat::IntelHex, ":00000001FF\n", 64, {}},
      {"S1 with header and count", ImageFormat::SRecord,
       "S00C00006368697062656E63684F\nS1070000112233444E\nS1070010AABBCCDDDA\nS5030002FA\n"
       "S9030000FC\n",
       64, Image(0x14, {{0, {0x11, 0x22, 0x33, 0x44}}, {0x10, {0xAA, 0xBB, 0xCC, 0xDD}}})},
      {"S2 with CRLF", ImageFormat::SRecord, "S20601FFFEA1A2B8\r\nS804000000FB\r\n", 0x20000,
       Image(0x20000, {{0x1FFFE, {0xA1, 0xA2}}})},
      {"S3", ImageFormat::SRecord, "S30900000100556677883B\nS70500000000FA\n", 0x200,
       Image(0x104, {{0x100, {0x55, 0x66, 0x77, 0x88}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedImage parsed = Parse(c.format, c.text, c.capacity);
    ASSERT_TRUE(parsed.ok) << "line " << parsed.line << ": " << parsed.error;
    EXPECT_TRUE(parsed.data == c.expected);
  }
}

TEST(ParseText, RefusesBadFilesNamingTheLine) {
  const struct {
    ImageFormat format;
    std::string_view text;
    std::uint32_t capacity;
    std::uint32_t line;
    std::string_view error;
  } cases[] = {
      {ImageFormat::IntelHex, ":040000001122334452\n:04001000AABBCCDDDF\n", 64, 2,
       "checksum mismatch"},
      {ImageFormat::IntelHex, ":04000000112G334452\n", 64, 1, "not a hexadecimal digit: 'G'"},
      {ImageFormat::IntelHex, ":0400000011223344520\n", 64, 1, "odd number of hexadecimal digits"},
      {ImageFormat::IntelHex, ":05000000112233444D\n", 64, 1,
       "byte count does not match the record"},
      {ImageFormat::IntelHex, "040000001122334452\n", 64, 1, "record does not start with ':'"},
      {ImageFormat::IntelHex, ":\n", 64, 1, "record too short"},
      {ImageFormat::IntelHex, ":00000006FA\n", 64, 1, "unknown record type 06"},
      {ImageFormat::IntelHex, ":0100000410EB\n", 64, 1,
       "extended address record must hold 2 bytes"},
      {ImageFormat::IntelHex, ":040000001122334452\n:0400FE00C1C2C3C4F4\n", 0x100, 2,
       "address 0x100 is past the chip's 256 bytes"},
      {ImageFormat::IntelHex, ":020000040100F9\n:010000006699\n:00000001FF\n", 16777216, 2,
       "address 0x1000000 is past the chip's 16777216 bytes"},
      {ImageFormat::IntelHex, ":040000001122334452\n\n", 64, 3, "no end-of-file record"},
      {ImageFormat::IntelHex, "", 64, 1, "no end-of-file record"},
      {ImageFormat::IntelHex, ":00000001FF\n\n:040000001122334452\n", 64, 3,
       "data after the end-of-file record"},
      {ImageFormat::SRecord, "S00C00006368697062656E63684F\nS1070000112233444F\n", 64, 2,
       "checksum mismatch"},
      {ImageFormat::SRecord, "S107000011223X444E\n", 64, 1, "not a hexadecimal digit: 'X'"},
      {ImageFormat::SRecord, "S1070000112233444E0\n", 64, 1, "odd number of hexadecimal digits"},
      {ImageFormat::SRecord, "S1080000112233444E\n", 64, 1, "byte count does not match the record"},
      {ImageFormat::SRecord, "S404000000FB\n", 64, 1, "unknown record type S4"},
      {ImageFormat::SRecord, "X1070000112233444E\n", 64, 1, "record does not start with 'S'"},
      {ImageFormat::SRecord, "S10200FD\n", 64, 1, "record too short"},
      {ImageFormat::SRecord, "S1070000112233444E\nS10700FE1122334450\n", 0x100, 2,
       "address 0x100 is past the chip's 256 bytes"},
      {ImageFormat::SRecord, "S1070000112233444E\nS5030003F9\nS9030000FC\n", 64, 2,
       "record count mismatch: 3 given, 1 counted"},
      {ImageFormat::SRecord, "S1070000112233444E\n", 64, 2, "no terminator record"},
      {ImageFormat::SRecord, "S9030000FC\nS1070000112233444E\n", 64, 2,
       "data after the terminator record"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedImage parsed = Parse(c.format, c.text, c.capacity);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Each case is a file of lines joined by `end`; "" marks where the end record goes.
std::string Joined(const std::vector<std::string_view>& lines, std::string_view end) {
  std::string text;
  for (const std::string_view line : lines) text.append(line).append(end);
  return text;
}

// Records the formats' definitions do not allow, each refused on its line with the reason.
TEST(ParseText, RefusesRecordsTheFormatsDoNotAllow) {
  const struct {
    ImageFormat format;
    std::vector<std::string_view> lines;
    std::uint32_t line;
    std::string_view error;
  } cases[] = {
      {ImageFormat::IntelHex, {":020000011234B7"}, 1, "end-of-file record must hold no data"},
      {ImageFormat::IntelHex,
       {":00000003FD", ":00000001FF"},
       1,
       "start address record must hold 4 bytes"},
      {ImageFormat::IntelHex,
       {":020000051234B3", ":00000001FF"},
       1,
       "start address record must hold 4 bytes"},
      {ImageFormat::IntelHex,
       {":020010040001E9", ":00000001FF"},
       1,
       "extended address record must have address 0000"},
      {ImageFormat::IntelHex,
       {":0100000011EE", ":020001021000EB", ":00000001FF"},
       2,
       "extended address record must have address 0000"},
      {ImageFormat::SRecord,
       {"S1070000112233444E", "S90500001122C7"},
       2,
       "terminator record must hold only the start address"},
      {ImageFormat::SRecord,
       {"S30900000100556677883B", "S9030000FC"},
       2,
       "terminator S9 does not close S3 data records"},
      {ImageFormat::SRecord,
       {"S1070000112233444E", "S206000020A1A296", "S804000000FB"},
       3,
       "terminator S8 does not close S1 data records"},
      {ImageFormat::SRecord,
       {"S1070000112233444E", "S00C00006368697062656E63684F", "S9030000FC"},
       2,
       "header record S0 after other records"},
      {ImageFormat::SRecord,
       {"S1070000112233444E", "S5050001AABB94", "S9030000FC"},
       2,
       "count record must hold only the count"},
  };
  for (const auto& c : cases) {
    const std::string text = Joined(c.lines, "\n");
    SCOPED_TRACE(text);
    const ParsedImage parsed = Parse(c.format, text, 0x10000);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// What other tools write around the records: every case holds the same two bytes at 0x10.
TEST(ParseText, ReadsWhatOtherToolsWriteAroundTheRecords) {
  const struct {
    const char* name;
    ImageFormat format;
    std::vector<std::string_view> lines;
    std::string_view end;
  } cases[] = {
      {"byte order mark",
       ImageFormat::IntelHex,
       {"\xEF\xBB\xBF:020010005AA5EF", ":00000001FF"},
       "\n"},
      {"blanks around", ImageFormat::IntelHex, {"  \t:020010005AA5EF \t", " :00000001FF"}, "\n"},
      {"CR line ends", ImageFormat::IntelHex, {":020010005AA5EF", ":00000001FF"}, "\r"},
      {"CRLF line ends", ImageFormat::IntelHex, {":020010005AA5EF", ":00000001FF"}, "\r\n"},
      {"Ctrl-Z after the end record",
       ImageFormat::IntelHex,
       {":020010005AA5EF", ":00000001FF", "\x1A"},
       "\r\n"},
      {"Ctrl-Z on the end record's line",
       ImageFormat::IntelHex,
       {":020010005AA5EF\n:00000001FF\x1A"},
       ""},
      {"no line end after the last record",
       ImageFormat::IntelHex,
       {":020010005AA5EF\r\n:00000001FF"},
       ""},
      {"S-records: all of it",
       ImageFormat::SRecord,
       {"\xEF\xBB\xBF S00600004844521B", " S10500105AA5EB ", "S9030000FC", "\x1A\x1A"},
       "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedImage parsed = Parse(c.format, Joined(c.lines, c.end), 64);
    ASSERT_TRUE(parsed.ok) << "line " << parsed.line << ": " << parsed.error;
    EXPECT_TRUE(parsed.data == Image(0x12, {{0x10, {0x5A, 0xA5}}}));
  }
}

// "not a hexadecimal digit" only where a character is one that could have been.
TEST(ParseText, NamesWhatIsWrongWithACharacter) {
  const std::string longLine = ":" + std::string(2000, '0');
  const std::string blanksFirst = std::string(2000, ' ') + longLine;
  const std::string zeros(3000, '\0');
  const struct {
    ImageFormat format;
    std::vector<std::string_view> lines;
    std::uint32_t line;
    std::string_view error;
  } cases[] = {
      {ImageFormat::IntelHex, {":00000001FF", "\x1B"}, 2, "data after the end-of-file record"},
      {ImageFormat::IntelHex, {":0100000011EE", "\x1A:00000001FF"}, 2, "no end-of-file record"},
      {ImageFormat::IntelHex, {":02001000 5AA5E7"}, 1, "blank inside the record"},
      {ImageFormat::IntelHex,
       {std::string_view(":02\0"
                         "0010005AA5E7",
                         15)},
       1,
       "byte 0x00 inside the record"},
      {ImageFormat::IntelHex, {":020010005AA5\xC3\xA9"}, 1, "byte 0xC3 inside the record"},
      {ImageFormat::IntelHex, {longLine}, 1, "line longer than any record (over 1024 characters)"},
      {ImageFormat::IntelHex,
       {blanksFirst},
       1,
       "line longer than any record (over 1024 characters)"},
      {ImageFormat::IntelHex, {"\x1A:00000001FF"}, 1, "no end-of-file record"},
      {ImageFormat::IntelHex, {zeros}, 1, "record does not start with ':'"},
      {ImageFormat::SRecord,
       {"s10500105AA5E2", "S9030000FC"},
       1,
       "record starts with a lower-case 's'; S-records need 'S'"},
  };
  for (const auto& c : cases) {
    const std::string text = Joined(c.lines, "\n");
    SCOPED_TRACE(c.error);
    const ParsedImage parsed = Parse(c.format, text, 64);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.line, c.line);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// A stream that never ends: ':' and then '0' for ever, counting what was taken from it.
class EndlessDigits : public std::streambuf {
 public:
  std::size_t taken = 0;

 protected:
  int_type underflow() override {
    chunk_.fill('0');
    if (taken == 0) chunk_[0] = ':';
    setg(chunk_.data(), chunk_.data(), chunk_.data() + chunk_.size());
    taken += chunk_.size();
    return traits_type::to_int_type(chunk_[0]);
  }

 private:
  std::array<char, 256> chunk_{};
};

TEST(ParseText, StopsReadingAtALineLongerThanAnyRecord) {
  for (const ImageFormat format : {ImageFormat::IntelHex, ImageFormat::SRecord}) {
    EndlessDigits endless;
    std::istream text(&endless);
    const ParsedImage parsed =
        format == ImageFormat::IntelHex ? ParseIntelHex(text, 64) : ParseSRecords(text, 64);
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.line, 1U);
    EXPECT_LE(endless.taken, 2048U);
  }
}

}  // namespace
}  // namespace chipbench
