/*
 * Decides whether reads are kept, from a configuration file and an environment variable, and
 * stores the choice in that file. Reading starts from the setting's default, lets a valid line in
 * the file replace it, and lets the variable switch it off last. Problems in the file are returned
 * as text beside the setting, so a caller still gets a usable value. Storing edits the raw text,
 * so that other lines and comments are preserved.
 */
#include "chipbench/shell/state/keep_reads_setting.h"

#include <ini.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "chipbench/buffer/binary_file.h"
#include "common/d2xx/usb_settings.h"

namespace chipbench {

namespace {

constexpr char kVariable[] = "CHIPBENCH_KEEP_READS";
constexpr std::string_view kKey = "keep-reads";

struct ConfFile {
  std::optional<std::string> value;
};

int takeValue(void* user, const char* section, const char* name, const char* value) {
  // The file has no sections; a key under one is somebody else's.
  if (*section == '\0' && name == kKey) static_cast<ConfFile*>(user)->value = value;
  return 1;
}

// The match is exact and case-sensitive: "on" gives true, while "On" gives no value and is
// reported by the caller as an error.
std::optional<bool> ParseSwitch(std::string_view text) {
  if (text == "true" || text == "1" || text == "yes" || text == "on") return true;
  if (text == "false" || text == "0" || text == "no" || text == "off") return false;
  return std::nullopt;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // '\r' is cut only at the end, for text from files with Windows line ends.
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of a "name = value" line, or empty for any other line.
std::string_view KeyOf(std::string_view line) {
  const auto equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : Trimmed(line.substr(0, equals));
}

}  // namespace

KeepReadsSetting ReadKeepReadsSetting(const char* variable, const std::string& configFile) {
  KeepReadsSetting setting;
  ConfFile conf;
  const int parsed = ini_parse(configFile.c_str(), takeValue, &conf);
  // A positive result is the number of the first bad line. The file's value is then not used, even
  // if one was found, and the default stays.
  if (parsed > 0) {
    setting.error =
        configFile + ": line " + std::to_string(parsed) + " is not a \"name = value\" line";
  } else if (parsed == 0 && conf.value) {
    if (const std::optional<bool> on = ParseSwitch(*conf.value)) {
      setting.on = *on;
    } else {
      setting.error = configFile + ": keep-reads: \"" + *conf.value + "\" is not true or false";
    }
  }
  // Only "0" has an effect, and it wins over the file. "1" or an unset variable leaves the file's
  // choice, so the variable cannot switch keeping on.
  if (variable != nullptr && std::string_view(variable) == "0") setting.on = false;
  return setting;
}

KeepReadsSetting KeepReadsSettingInForce() {
  return ReadKeepReadsSetting(std::getenv(kVariable), d2xx::configFilePath());
}

std::string StoreKeepReadsSetting(const std::string& configFile, bool on) {
  namespace fs = std::filesystem;
  std::string text;
  std::error_code error;
  // With no file yet the text stays empty, and the result is a new file holding just this setting.
  if (fs::exists(configFile, error)) {
    std::ifstream in(configFile, std::ios::binary);
    if (!in) return "cannot read " + configFile;
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string line = std::string(kKey) + " = " + (on ? "true" : "false");
  // The setting belongs before the first section; an existing line is replaced where it stands.
  std::string written;
  bool stored = false;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string_view current(text.data() + start, next - start);
    const bool section = Trimmed(current).starts_with('[');
    // Checked before the key, so the line goes in ahead of the section header, which is then
    // copied by the last branch.
    if (!stored && section) {
      written += line + '\n';
      stored = true;
    }
    if (!stored && KeyOf(current) == kKey) {
      // A last line without a line end is replaced by one without it, too.
      written += line + (end == std::string::npos ? "" : "\n");
      stored = true;
    } else {
      written += current;
    }
    start = next;
  }
  if (!stored) {
    if (!written.empty() && written.back() != '\n') written += '\n';
    written += line + '\n';
  }
  const fs::path path(configFile);
  // The error_code overload does not throw on a file system error; what the caller is told depends
  // on the write below.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
  if (WriteFileAtomically(path, std::span(bytes, written.size())) != SaveResult::Saved) {
    return "cannot write " + configFile;
  }
  // An empty text means the setting was stored.
  return {};
}

}  // namespace chipbench
