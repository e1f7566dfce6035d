/*
 * Looks up and replaces single settings in a file of "name = value" lines, and uses this to
 * remember the last folder. Reading goes through inih, which hands each pair to a callback that
 * picks out the wanted key; the value is then unescaped. Storing works on the file's raw text
 * instead, so that comments and other settings survive, and writes the whole text back. The two
 * escaping functions must stay a matching pair, since one reads what the other wrote.
 */
#include "chipbench/shell/state/config_file.h"

#include <ini.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "chipbench/buffer/binary_file.h"
#include "common/d2xx/usb_settings.h"

namespace chipbench {

namespace {

constexpr std::string_view kLastFolderKey = "last-folder";

// What TakeValue looks for and what it found, carried through ini_parse's untyped user pointer.
struct Lookup {
  std::string_view key;
  std::optional<std::string> value;
};

int TakeValue(void* user, const char* section, const char* name, const char* value) {
  auto* lookup = static_cast<Lookup*>(user);
  // The file has no sections; a key under one is somebody else's.
  if (*section == '\0' && name == lookup->key) lookup->value = value;
  // Non-zero tells inih to go on; zero would count as an error on this line.
  return 1;
}

// inih trims blanks around a value and ends it at " ;" or " #"; those characters, the escape
// character and line ends are written as %XX so that any folder name comes back as it was.
bool Escaped(unsigned char c, std::size_t at, std::size_t length) {
  const bool edge = at == 0 || at + 1 == length;
  return c == '%' || c == ';' || c == '#' || c == '\n' || c == '\r' ||
         (edge && (c == ' ' || c == '\t'));
}

// Example: "a;b " becomes "a%3Bb%20". A blank is escaped only at either end, where inih would trim
// it.
std::string Escape(std::string_view value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (Escaped(c, i, value.size())) {
      text += '%';
      text += kDigits[c >> 4];
      text += kDigits[c & 15];
    } else {
      text += value[i];
    }
  }
  return text;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands, so a hand-written "50%" reads
    // back unchanged.
    if (text[i] == '%' && i + 2 < text.size() && DigitValue(text[i + 1]) >= 0 &&
        DigitValue(text[i + 2]) >= 0) {
      value += static_cast<char>(DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2]));
      i += 2;
    } else {
      value += text[i];
    }
  }
  return value;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // For a lone "\r" the search gives npos, and npos - 0 + 1 wraps to a length of 0.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of a "name = value" line, or empty for any other line.
std::string_view KeyOf(std::string_view line) {
  // A commented-out line such as "; last-folder = x" yields "; last-folder", which does not match
  // the key.
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : Trimmed(line.substr(0, equals));
}

}  // namespace

ConfigValue ReadConfigValue(const std::string& configFile, std::string_view key) {
  Lookup lookup{key, {}};
  const int parsed = ini_parse(configFile.c_str(), TakeValue, &lookup);
  ConfigValue result;
  if (parsed > 0) result.badLine = parsed;
  // A bad line does not hide a value that was found: both are reported. A file that cannot be
  // opened gives a negative result and leaves both unset.
  if (parsed >= 0 && lookup.value) result.value = Unescape(*lookup.value);
  return result;
}

std::string StoreConfigValue(const std::string& configFile, std::string_view key,
                             std::string_view value) {
  namespace fs = std::filesystem;
  std::string text;
  std::error_code error;
  if (fs::exists(configFile, error)) {
    std::ifstream in(configFile, std::ios::binary);
    if (!in) return "cannot read " + configFile;
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string line = std::string(key) + " = " + Escape(value);
  std::string written;
  bool stored = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    // Each piece includes its line end, so lines that are not replaced are copied byte for byte.
    const std::string_view current(text.data() + start, next - start);
    const bool section = Trimmed(current).starts_with('[');
    // The setting must stand above the first section, as TakeValue ignores keys under one. With it
    // stored, a key of the same name inside a section is left alone.
    if (!stored && section) {
      written += line + '\n';
      stored = true;
    }
    if (!stored && KeyOf(current) == key) {
      written += line + (end == std::string::npos ? "" : "\n");
      stored = true;
    } else {
      written += current;
    }
    start = next;
  }
  if (!stored) {
    // An unfinished last line is ended first: "a = 1" would otherwise run into the new setting.
    if (!written.empty() && written.back() != '\n') written += '\n';
    written += line + '\n';
  }
  const fs::path path(configFile);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
  if (WriteFileAtomically(path, std::span(bytes, written.size())) != SaveResult::Saved) {
    return "cannot write " + configFile;
  }
  return {};
}

std::string LastFolderInForce() {
  return ReadConfigValue(d2xx::configFilePath(), kLastFolderKey).value.value_or(std::string{});
}

std::string StoreLastFolder(std::string_view folder) {
  return StoreConfigValue(d2xx::configFilePath(), kLastFolderKey, folder);
}

}  // namespace chipbench
