// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/settings/config_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>
#include <vector>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/settings/settings_file.h"
#include "common/d2xx/user_folders.h"
#include "common/hex_digit.h"

namespace chipbench {

namespace {

constexpr std::string_view kLastFolderKey = "last-folder";

// inih cuts a line at a NUL or a line end, trims blanks around a value and ends it at " ;";
// those bytes, every other control character, '#' and the escape character itself are written
// as %XX, and blanks only at the ends, so that every value comes back byte for byte.
bool Escaped(unsigned char c, std::size_t at, std::size_t length) {
  const bool edge = at == 0 || at + 1 == length;
  return c < 0x20 || c == 0x7F || c == '%' || c == ';' || c == '#' || (edge && c == ' ');
}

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

std::string Unescape(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      value += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      value += text[i];
    }
  }
  return value;
}

bool IsKeyBeforeSections(const SettingsLine& line, std::string_view key) {
  return line.section.empty() && line.name == key &&
         (line.kind == SettingsLineKind::Assignment || line.kind == SettingsLineKind::Continuation);
}

std::string WithLine(std::string_view text, std::string_view key, const std::string& line) {
  const std::vector<SettingsLine> lines = SettingsLines(text);
  const bool marked = text.starts_with(kByteOrderMark);
  std::size_t last = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == SettingsLineKind::Assignment && IsKeyBeforeSections(lines[i], key)) {
      last = i;
    }
  }
  std::string written;
  if (last < lines.size()) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const SettingsLine& current = lines[i];
      const std::string_view bytes = text.substr(current.begin, current.end - current.begin);
      if (i == last) {
        if (i == 0 && marked) written += kByteOrderMark;
        written += line;
        if (bytes.ends_with('\n')) written += '\n';
      } else if (!(i > last && current.kind == SettingsLineKind::Continuation &&
                   IsKeyBeforeSections(current, key))) {
        written += bytes;
      }
    }
    return written;
  }
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == SettingsLineKind::Section && !lines[i].section.empty()) {
      at = i;
      break;
    }
  }
  const std::size_t split = at < lines.size() ? lines[at].begin : text.size();
  std::size_t kept = 0;
  if (split == 0 && marked) {
    written += kByteOrderMark;
    kept = kByteOrderMark.size();
  }
  if (split > kept) written += text.substr(kept, split - kept);
  if (!written.empty() && written.back() != '\n' && written != kByteOrderMark) {
    written += '\n';
  }
  written += line + '\n';
  // An indented section line after it would be read as more of the new value; "[]" is the
  // section of the lines before any section, so the one after stays a section.
  const std::string_view rest = text.substr(std::max(split, kept));
  if (!rest.empty() && rest.find_first_of(" \t\v\f\r") == 0) written += "[]\n";
  written += rest;
  return written;
}

ConfigValue Unescaped(const SettingsValue& read) {
  ConfigValue result;
  result.badLine = read.badLine;
  if (read.value) result.value = Unescape(*read.value);
  return result;
}

}  // namespace

ConfigValue ReadConfigValue(const std::string& configFile, std::string_view key) {
  return Unescaped(ReadSettingsFile(configFile, key));
}

ConfigValue ConfigValueIn(std::string_view text, std::string_view key) {
  return Unescaped(ReadSettingsValue(text, key));
}

std::string WithConfigValue(std::string_view text, std::string_view key, std::string_view value) {
  return WithLine(text, key, std::string(key) + " = " + Escape(value));
}

std::string StoreConfigValue(const std::string& configFile, std::string_view key,
                             std::string_view value) {
  namespace fs = std::filesystem;
  if (configFile.empty()) return "there is no home folder to keep chipbench.conf in";
  std::string text;
  std::error_code error;
  if (fs::exists(configFile, error)) {
    std::ifstream in(configFile, std::ios::binary);
    if (!in) return "cannot read " + configFile;
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string written = WithConfigValue(text, key, value);
  const fs::path path(configFile);
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
  if (WriteFileAtomically(path, std::span(bytes, written.size())) != SaveResult::Saved) {
    return "cannot write " + configFile;
  }
  return {};
}

std::string LastFolderInForce(const d2xx::Environment& environment) {
  return ReadConfigValue(d2xx::configFilePath(environment), kLastFolderKey)
      .value.value_or(std::string{});
}

std::string StoreLastFolder(std::string_view folder, const d2xx::Environment& environment) {
  return StoreConfigValue(d2xx::configFilePath(environment), kLastFolderKey, folder);
}

}  // namespace chipbench
