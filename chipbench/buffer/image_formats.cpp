// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <utility>

#include "common/hex_digit.h"

namespace chipbench {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The longest line taken: a record of 255 data bytes is 521 characters, the rest is room for
// blanks around it. Longer lines are refused without being read on.
constexpr std::size_t kLongestLine = 1024;

// Splits text into lines at LF, CR or CRLF, with the blanks around each line cut off. A UTF-8
// byte order mark before the first line is skipped, and a Ctrl-Z ends the text, as it does in
// files from DOS-era tools. Never holds more than one line.
class LineReader {
 public:
  enum class Read : std::uint8_t { Line, TooLong, End };

  explicit LineReader(std::streambuf& in) : in_(in) {
    static constexpr std::array<int, 3> kByteOrderMark = {0xEF, 0xBB, 0xBF};
    while (pendingCount_ < kByteOrderMark.size()) {
      const int c = in_.sbumpc();
      if (c == std::char_traits<char>::eof()) break;
      pending_[pendingCount_++] = c;
    }
    if (pendingCount_ == kByteOrderMark.size() &&
        std::equal(pending_.begin(), pending_.end(), kByteOrderMark.begin())) {
      pendingCount_ = 0;
    }
  }

  [[nodiscard]] Read Next(std::string& line) {
    line.clear();
    int c = Get();
    if (c == kEnd) return Read::End;
    ++number_;
    while (c != kEnd && c != '\n' && c != '\r') {
      if (line.size() == kLongestLine) return Read::TooLong;
      if (!line.empty() || (c != ' ' && c != '\t')) line += static_cast<char>(c);
      c = Get();
    }
    if (c == '\r' && Peek() == '\n') Get();
    line.erase(line.find_last_not_of(" \t") + 1);
    return Read::Line;
  }

  // The current line's number; after the last line, that last line's.
  [[nodiscard]] std::uint32_t number() const { return number_; }

 private:
  static constexpr int kEnd = -1;
  static constexpr int kCtrlZ = 0x1A;

  int Peek() {
    if (ended_) return kEnd;
    const int c = next_ < pendingCount_ ? pending_[next_] : in_.sgetc();
    return c == std::char_traits<char>::eof() || c == kCtrlZ ? kEnd : c;
  }
  int Get() {
    const int c = Peek();
    if (c == kEnd) {
      ended_ = true;
    } else if (next_ < pendingCount_) {
      ++next_;
    } else {
      in_.sbumpc();
    }
    return c;
  }

  std::streambuf& in_;
  std::array<int, 3> pending_{};  // the bytes read to look for the byte order mark
  std::size_t pendingCount_ = 0;
  std::size_t next_ = 0;
  bool ended_ = false;
  std::uint32_t number_ = 0;
};

// Reads a string without copying it.
class ViewBuffer : public std::streambuf {
 public:
  explicit ViewBuffer(std::string_view text) {
    // Only ever read: the get area needs non-const pointers.
    char* begin = const_cast<char*>(text.data());
    setg(begin, begin, begin + text.size());
  }
};

// Why a character cannot stand in a record's digits, or nothing when it is a hexadecimal digit.
[[nodiscard]] std::string WhyNotDigit(char c) {
  if (HexDigitValue(c) >= 0) return {};
  const auto byte = static_cast<unsigned char>(c);
  if (c == ' ' || c == '\t') return "blank inside the record";
  char text[48];
  if (byte < 0x20 || byte >= 0x7F) {
    std::snprintf(text, sizeof text, "byte 0x%02X inside the record", static_cast<unsigned>(byte));
  } else {
    std::snprintf(text, sizeof text, "not a hexadecimal digit: '%c'", c);
  }
  return text;
}

[[nodiscard]] std::string FirstBadCharacter(std::string_view digits) {
  for (const char c : digits) {
    if (std::string why = WhyNotDigit(c); !why.empty()) return why;
  }
  return {};
}

// Intel HEX at most: count, two address bytes, type, 255 data bytes, checksum.
using RecordBytes = std::array<std::uint8_t, 260>;

// Decodes a record's hexadecimal digits. Its first byte is the count, and the record holds
// `overhead` bytes more than the count says. Nothing on success, else why the record is bad.
[[nodiscard]] std::string DecodeCounted(std::string_view digits, std::size_t overhead,
                                        RecordBytes& bytes) {
  if (std::string why = FirstBadCharacter(digits); !why.empty()) return why;
  if (digits.size() % 2 != 0) return "odd number of hexadecimal digits";
  if (digits.empty()) return "record too short";
  const auto byteAt = [&](std::size_t i) {
    return static_cast<std::uint8_t>(HexDigitValue(digits[2 * i]) << 4 |
                                     HexDigitValue(digits[2 * i + 1]));
  };
  const std::size_t total = byteAt(0) + overhead;
  if (digits.size() != 2 * total) return "byte count does not match the record";
  for (std::size_t i = 0; i < total; ++i) bytes[i] = byteAt(i);
  return {};
}

[[nodiscard]] std::uint8_t SumOf(const RecordBytes& bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum);
}

[[nodiscard]] ParsedImage Failure(std::uint32_t line, std::string error) {
  return {.ok = false, .data = {}, .line = line, .error = std::move(error)};
}

// A line too long for any record: its first wrong character if it shows one, else its length.
[[nodiscard]] ParsedImage TooLong(std::uint32_t line, std::string_view digits) {
  std::string why = FirstBadCharacter(digits);
  if (why.empty())
    why = "line longer than any record (over " + std::to_string(kLongestLine) + " characters)";
  return Failure(line, std::move(why));
}

[[nodiscard]] std::string PastChip(std::uint64_t address, std::uint32_t capacity) {
  char text[80];
  std::snprintf(text, sizeof text, "address 0x%llX is past the chip's %u bytes",
                static_cast<unsigned long long>(address), static_cast<unsigned>(capacity));
  return text;
}

// Copies a record's bytes to the image from `address` on, growing it with erased bytes.
// Nothing on success, else why not.
[[nodiscard]] std::string Place(std::vector<std::uint8_t>& data, std::uint64_t address,
                                std::span<const std::uint8_t> bytes, std::uint32_t capacity) {
  if (bytes.empty()) return {};
  const std::uint64_t end = address + bytes.size();
  if (end > capacity) return PastChip(std::max<std::uint64_t>(address, capacity), capacity);
  if (end > data.size()) data.resize(static_cast<std::size_t>(end), 0xFF);
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(address));
  return {};
}

// One record's text, with the running byte sum its checksum is made from.
class RecordText {
 public:
  explicit RecordText(char mark) { text_[length_++] = mark; }

  void Char(char c) { text_[length_++] = c; }
  void Byte(std::uint8_t byte) {
    text_[length_++] = kHexDigits[byte >> 4];
    text_[length_++] = kHexDigits[byte & 0x0F];
    sum_ = static_cast<std::uint8_t>(sum_ + byte);
  }
  void Bytes(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) Byte(byte);
  }
  void Address(std::uint32_t address, int byteCount) {
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8) {
      Byte(static_cast<std::uint8_t>(address >> shift));
    }
  }
  [[nodiscard]] std::uint8_t sum() const { return sum_; }

  void AppendTo(std::string& out) {
    text_[length_++] = '\n';
    out.append(text_.data(), length_);
  }

 private:
  // Mark, type digit, count, four address bytes, 16 data bytes, checksum and line end.
  std::array<char, 2 + 2 * (1 + 4 + 16 + 1) + 1> text_{};
  std::size_t length_ = 0;
  std::uint8_t sum_ = 0;
};

constexpr std::size_t kBytesPerRecord = 16;

void AppendIntelRecord(std::string& out, std::uint16_t offset, std::uint8_t type,
                       std::span<const std::uint8_t> bytes) {
  RecordText record(':');
  record.Byte(static_cast<std::uint8_t>(bytes.size()));
  record.Address(offset, 2);
  record.Byte(type);
  record.Bytes(bytes);
  record.Byte(static_cast<std::uint8_t>(0U - record.sum()));
  record.AppendTo(out);
}

void AppendSRecord(std::string& out, char type, std::uint32_t address, int addressBytes,
                   std::span<const std::uint8_t> bytes) {
  RecordText record('S');
  record.Char(type);
  record.Byte(static_cast<std::uint8_t>(addressBytes + bytes.size() + 1));
  record.Address(address, addressBytes);
  record.Bytes(bytes);
  record.Byte(static_cast<std::uint8_t>(~record.sum()));
  record.AppendTo(out);
}

enum class SRole : std::uint8_t { None, Header, Data, Count, End };

struct SRecordType {
  SRole role;
  std::size_t addressBytes;
};

// By the digit after the S; S4 is reserved and refused like any other type.
constexpr std::array<SRecordType, 10> kSRecordTypes = {{
    {SRole::Header, 2},
    {SRole::Data, 2},
    {SRole::Data, 3},
    {SRole::Data, 4},
    {SRole::None, 0},
    {SRole::Count, 2},
    {SRole::Count, 3},
    {SRole::End, 4},
    {SRole::End, 3},
    {SRole::End, 2},
}};

}  // namespace

ImageFormat FormatForPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".hex" || extension == ".ihex") return ImageFormat::IntelHex;
  if (extension == ".srec" || extension == ".s19") return ImageFormat::SRecord;
  return ImageFormat::Binary;
}

ParsedImage ParseIntelHex(std::istream& text, std::uint32_t capacity) {
  constexpr std::uint8_t kData = 0x00;
  constexpr std::uint8_t kEndOfFile = 0x01;
  constexpr std::uint8_t kSegment = 0x02;
  constexpr std::uint8_t kStartSegment = 0x03;
  constexpr std::uint8_t kLinear = 0x04;
  constexpr std::uint8_t kStartLinear = 0x05;

  LineReader lines(*text.rdbuf());
  std::vector<std::uint8_t> data;
  std::uint64_t base = 0;
  bool segmented = false;  // the base came from a type 02 record
  bool ended = false;
  RecordBytes bytes;
  std::string line;
  for (LineReader::Read read; (read = lines.Next(line)) != LineReader::Read::End;) {
    if (line.empty()) continue;
    const std::uint32_t number = lines.number();
    if (ended) return Failure(number, "data after the end-of-file record");
    if (line.front() != ':') return Failure(number, "record does not start with ':'");
    if (read == LineReader::Read::TooLong) return TooLong(number, line.substr(1));
    if (std::string error = DecodeCounted(std::string_view(line).substr(1), 5, bytes);
        !error.empty()) {
      return Failure(number, std::move(error));
    }
    const std::size_t count = bytes[0];
    if (SumOf(bytes, count + 5) != 0) return Failure(number, "checksum mismatch");
    const std::uint32_t offset = bytes[1] * 256U + bytes[2];
    const std::uint8_t type = bytes[3];
    const std::span<const std::uint8_t> payload(bytes.data() + 4, count);
    switch (type) {
      case kData: {
        // Under a type 02 base the offset wraps within its 64 KiB segment, as Intel defines
        // it. Otherwise a record that runs past offset 0xFFFF goes on at base + 0x10000: a
        // writer that left out the 04 record meant the next bytes.
        const std::size_t before =
            segmented ? std::min<std::size_t>(count, 0x10000 - offset) : count;
        std::string error = Place(data, base + offset, payload.first(before), capacity);
        if (error.empty()) error = Place(data, base, payload.subspan(before), capacity);
        if (!error.empty()) return Failure(number, std::move(error));
        break;
      }
      case kEndOfFile:
        if (count != 0) return Failure(number, "end-of-file record must hold no data");
        ended = true;
        break;
      case kSegment:
      case kLinear: {
        if (count != 2) return Failure(number, "extended address record must hold 2 bytes");
        if (offset != 0) return Failure(number, "extended address record must have address 0000");
        const std::uint32_t value = payload[0] * 256U + payload[1];
        segmented = type == kSegment;
        base = segmented ? std::uint64_t{value} << 4 : std::uint64_t{value} << 16;
        break;
      }
      case kStartSegment:
      case kStartLinear:
        if (count != 4) return Failure(number, "start address record must hold 4 bytes");
        break;
      default: {
        char error[40];
        std::snprintf(error, sizeof error, "unknown record type %02X", static_cast<unsigned>(type));
        return Failure(number, error);
      }
    }
  }
  if (!ended) return Failure(lines.number() + 1, "no end-of-file record");
  return {.ok = true, .data = std::move(data), .line = 0, .error = {}};
}

ParsedImage ParseSRecords(std::istream& text, std::uint32_t capacity) {
  LineReader lines(*text.rdbuf());
  std::vector<std::uint8_t> data;
  std::uint64_t dataRecords = 0;
  unsigned dataWidths = 0;  // bit n: a data record with an address of n bytes was read
  bool started = false;
  bool ended = false;
  RecordBytes bytes;
  std::string line;
  for (LineReader::Read read; (read = lines.Next(line)) != LineReader::Read::End;) {
    if (line.empty()) continue;
    const std::uint32_t number = lines.number();
    if (ended) return Failure(number, "data after the terminator record");
    if (line.front() == 's') {
      return Failure(number, "record starts with a lower-case 's'; S-records need 'S'");
    }
    if (line.front() != 'S') return Failure(number, "record does not start with 'S'");
    if (line.size() < 2) return Failure(number, "record too short");
    const char digit = line[1];
    const SRecordType type =
        digit >= '0' && digit <= '9' ? kSRecordTypes[digit - '0'] : SRecordType{SRole::None, 0};
    if (type.role == SRole::None) {
      std::string error = "unknown record type";
      if (std::isalnum(static_cast<unsigned char>(digit))) error += std::string(" S") + digit;
      return Failure(number, std::move(error));
    }
    if (read == LineReader::Read::TooLong) return TooLong(number, line.substr(2));
    if (std::string error = DecodeCounted(std::string_view(line).substr(2), 1, bytes);
        !error.empty()) {
      return Failure(number, std::move(error));
    }
    const std::size_t count = bytes[0];
    if (count < type.addressBytes + 1) return Failure(number, "record too short");
    if (SumOf(bytes, count + 1) != 0xFF) return Failure(number, "checksum mismatch");
    std::uint64_t address = 0;
    for (std::size_t i = 1; i <= type.addressBytes; ++i) address = address << 8 | bytes[i];
    const std::span<const std::uint8_t> payload(bytes.data() + 1 + type.addressBytes,
                                                count - type.addressBytes - 1);
    switch (type.role) {
      case SRole::Header:
        if (started) return Failure(number, "header record S0 after other records");
        break;
      case SRole::Data: {
        std::string error = Place(data, address, payload, capacity);
        if (!error.empty()) return Failure(number, std::move(error));
        ++dataRecords;
        dataWidths |= 1U << type.addressBytes;
        break;
      }
      case SRole::Count:
        if (!payload.empty()) return Failure(number, "count record must hold only the count");
        if (address != dataRecords) {
          char error[80];
          std::snprintf(error, sizeof error, "record count mismatch: %llu given, %llu counted",
                        static_cast<unsigned long long>(address),
                        static_cast<unsigned long long>(dataRecords));
          return Failure(number, error);
        }
        break;
      case SRole::End: {
        if (!payload.empty()) {
          return Failure(number, "terminator record must hold only the start address");
        }
        // S9 closes S1 records, S8 S2 records and S7 S3 records.
        for (unsigned width = 2; width <= 4; ++width) {
          if (width == type.addressBytes || (dataWidths & 1U << width) == 0) continue;
          char error[64];
          std::snprintf(error, sizeof error, "terminator S%c does not close S%u data records",
                        digit, width - 1);
          return Failure(number, error);
        }
        ended = true;
        break;
      }
      case SRole::None:
        break;
    }
    started = true;
  }
  if (!ended) return Failure(lines.number() + 1, "no terminator record");
  return {.ok = true, .data = std::move(data), .line = 0, .error = {}};
}

ParsedImage ParseIntelHex(std::string_view text, std::uint32_t capacity) {
  ViewBuffer buffer(text);
  std::istream stream(&buffer);
  return ParseIntelHex(stream, capacity);
}

ParsedImage ParseSRecords(std::string_view text, std::uint32_t capacity) {
  ViewBuffer buffer(text);
  std::istream stream(&buffer);
  return ParseSRecords(stream, capacity);
}

std::string FormatIntelHex(std::span<const std::uint8_t> data) {
  constexpr std::size_t kPage = 0x10000;
  constexpr std::size_t kRecordLength = 1 + 2 * (5 + kBytesPerRecord) + 1;
  std::string out;
  out.reserve((data.size() + kBytesPerRecord - 1) / kBytesPerRecord * kRecordLength +
              (data.size() + kPage - 1) / kPage * 16 + 12);
  std::size_t page = 0;
  for (std::size_t at = 0; at < data.size(); at += kBytesPerRecord) {
    // Records start on 16-byte boundaries, so none crosses into the next 64 KiB.
    if (at == 0 || at / kPage != page) {
      page = at / kPage;
      const std::array<std::uint8_t, 2> upper = {static_cast<std::uint8_t>(page >> 8),
                                                 static_cast<std::uint8_t>(page)};
      AppendIntelRecord(out, 0, 0x04, upper);
    }
    AppendIntelRecord(out, static_cast<std::uint16_t>(at % kPage), 0x00,
                      data.subspan(at, std::min(kBytesPerRecord, data.size() - at)));
  }
  out += ":00000001FF\n";
  return out;
}

std::string FormatSRecords(std::span<const std::uint8_t> data) {
  constexpr std::string_view kHeader = "chipbench";
  // The narrowest address that reaches the last byte, the same for every record.
  const int addressBytes = data.size() <= 0x10000 ? 2 : data.size() <= 0x1000000 ? 3 : 4;
  std::string out;
  out.reserve((data.size() + kBytesPerRecord - 1) / kBytesPerRecord *
                  (4 + 2 * (static_cast<std::size_t>(addressBytes) + kBytesPerRecord + 1) + 1) +
              64);
  AppendSRecord(out, '0', 0, 2,
                {reinterpret_cast<const std::uint8_t*>(kHeader.data()), kHeader.size()});
  const char dataType = static_cast<char>('1' + addressBytes - 2);
  for (std::size_t at = 0; at < data.size(); at += kBytesPerRecord) {
    AppendSRecord(out, dataType, static_cast<std::uint32_t>(at), addressBytes,
                  data.subspan(at, std::min(kBytesPerRecord, data.size() - at)));
  }
  AppendSRecord(out, static_cast<char>('9' - (addressBytes - 2)), 0, addressBytes, {});
  return out;
}

}  // namespace chipbench
