#include "chipbench/buffer/image_formats.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace chipbench {

namespace {

constexpr std::uint8_t kNotDigit = 0xFF;

constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotDigit);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::uint8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['A' + i] = static_cast<std::uint8_t>(10 + i);
    values['a' + i] = static_cast<std::uint8_t>(10 + i);
  }
  return values;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Splits the text at LF; a CR before it and other trailing blanks are not part of the line.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  [[nodiscard]] bool Next(std::string_view& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    ++number_;
    line = line.substr(0, line.find_last_not_of(" \t\r") + 1);
    return true;
  }

  // The current line's number; after the last line, that last line's.
  [[nodiscard]] std::uint32_t number() const { return number_; }

 private:
  std::string_view rest_;
  std::uint32_t number_ = 0;
};

// Intel HEX at most: count, two address bytes, type, 255 data bytes, checksum.
using RecordBytes = std::array<std::uint8_t, 260>;

// Decodes a record's hexadecimal digits. Its first byte is the count, and the record holds
// `overhead` bytes more than the count says. Nothing on success, else why the record is bad.
[[nodiscard]] const char* DecodeCounted(std::string_view digits, std::size_t overhead,
                                        RecordBytes& bytes) {
  for (char c : digits) {
    if (kDigitValues[static_cast<unsigned char>(c)] == kNotDigit) {
      return "not a hexadecimal digit";
    }
  }
  if (digits.size() % 2 != 0) return "odd number of hexadecimal digits";
  if (digits.empty()) return "record too short";
  const auto byteAt = [&](std::size_t i) {
    return static_cast<std::uint8_t>(kDigitValues[static_cast<unsigned char>(digits[2 * i])] << 4 |
                                     kDigitValues[static_cast<unsigned char>(digits[2 * i + 1])]);
  };
  const std::size_t total = byteAt(0) + overhead;
  if (digits.size() != 2 * total) return "byte count does not match the record";
  for (std::size_t i = 0; i < total; ++i) bytes[i] = byteAt(i);
  return nullptr;
}

[[nodiscard]] std::uint8_t SumOf(const RecordBytes& bytes, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += bytes[i];
  return static_cast<std::uint8_t>(sum);
}

[[nodiscard]] ParsedImage Failure(std::uint32_t line, std::string error) {
  return {.ok = false, .data = {}, .line = line, .error = std::move(error)};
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

ParsedImage ParseIntelHex(std::string_view text, std::uint32_t capacity) {
  constexpr std::uint8_t kData = 0x00;
  constexpr std::uint8_t kEndOfFile = 0x01;
  constexpr std::uint8_t kSegment = 0x02;
  constexpr std::uint8_t kStartSegment = 0x03;
  constexpr std::uint8_t kLinear = 0x04;
  constexpr std::uint8_t kStartLinear = 0x05;

  LineReader lines(text);
  std::vector<std::uint8_t> data;
  std::uint64_t base = 0;
  bool ended = false;
  RecordBytes bytes;
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    const std::uint32_t number = lines.number();
    if (ended) return Failure(number, "data after the end-of-file record");
    if (line.front() != ':') return Failure(number, "record does not start with ':'");
    if (const char* error = DecodeCounted(line.substr(1), 5, bytes)) {
      return Failure(number, error);
    }
    const std::size_t count = bytes[0];
    if (SumOf(bytes, count + 5) != 0) return Failure(number, "checksum mismatch");
    const std::uint32_t offset = bytes[1] * 256U + bytes[2];
    const std::uint8_t type = bytes[3];
    const std::span<const std::uint8_t> payload(bytes.data() + 4, count);
    switch (type) {
      case kData: {
        // A record that runs past offset 0xFFFF goes on at base + 0x10000 instead of wrapping
        // to the segment's start: a writer that left out the 04 record meant the next bytes.
        std::string error = Place(data, base + offset, payload, capacity);
        if (!error.empty()) return Failure(number, std::move(error));
        break;
      }
      case kEndOfFile:
        ended = true;
        break;
      case kSegment:
      case kLinear: {
        if (count != 2) return Failure(number, "extended address record must hold 2 bytes");
        const std::uint32_t value = payload[0] * 256U + payload[1];
        base = type == kSegment ? std::uint64_t{value} << 4 : std::uint64_t{value} << 16;
        break;
      }
      case kStartSegment:
      case kStartLinear:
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

ParsedImage ParseSRecords(std::string_view text, std::uint32_t capacity) {
  LineReader lines(text);
  std::vector<std::uint8_t> data;
  std::uint64_t dataRecords = 0;
  bool ended = false;
  RecordBytes bytes;
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty()) continue;
    const std::uint32_t number = lines.number();
    if (ended) return Failure(number, "data after the terminator record");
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
    if (const char* error = DecodeCounted(line.substr(2), 1, bytes)) {
      return Failure(number, error);
    }
    const std::size_t count = bytes[0];
    if (count < type.addressBytes + 1) return Failure(number, "record too short");
    if (SumOf(bytes, count + 1) != 0xFF) return Failure(number, "checksum mismatch");
    std::uint64_t address = 0;
    for (std::size_t i = 1; i <= type.addressBytes; ++i) address = address << 8 | bytes[i];
    const std::span<const std::uint8_t> payload(bytes.data() + 1 + type.addressBytes,
                                                count - type.addressBytes - 1);
    switch (type.role) {
      case SRole::Data: {
        std::string error = Place(data, address, payload, capacity);
        if (!error.empty()) return Failure(number, std::move(error));
        ++dataRecords;
        break;
      }
      case SRole::Count:
        if (address != dataRecords) {
          char error[80];
          std::snprintf(error, sizeof error, "record count mismatch: %llu given, %llu counted",
                        static_cast<unsigned long long>(address),
                        static_cast<unsigned long long>(dataRecords));
          return Failure(number, error);
        }
        break;
      case SRole::End:
        ended = true;
        break;
      case SRole::Header:
      case SRole::None:
        break;
    }
  }
  if (!ended) return Failure(lines.number() + 1, "no terminator record");
  return {.ok = true, .data = std::move(data), .line = 0, .error = {}};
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
