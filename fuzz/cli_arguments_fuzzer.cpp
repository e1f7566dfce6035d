// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli's command line: the argument parser, chip-name matching, and the whole program
// run in-process with no programmer attached. Input: a byte whose lowest two bits pick the
// language, then the words, separated by NUL bytes.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/arguments.h"
#include "chipbench/cli/chip_names.h"
#include "chipbench/cli/cli_run.h"
#include "chipbench/cli/exit_codes.h"
#include "common/d2xx/d2xx.h"
#include "emulator/environment.h"
#include "fuzz/private_temp_dir.h"
#include "fuzz/require.h"

namespace {

using chipbench::cli::Command;

constexpr std::array<std::string_view, 7> kPlainOptions = {"--yes", "-y",        "--json", "--help",
                                                           "-h",    "--version", "--"};
constexpr std::array<const char*, 4> kLocales = {"pl_PL.UTF-8", "de_DE.UTF-8", "C", "hr_HR.UTF-8"};
constexpr std::array<std::string_view, 13> kCommandWords = {
    "help",  "list",    "detect", "read",     "write",  "verify", "blank",
    "erase", "version", "doctor", "checksum", "layout", "chips"};

std::vector<std::string> Words(std::string_view input) {
  std::vector<std::string> words;
  if (input.empty()) return words;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    words.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) return words;
    start = end + 1;
  }
}

// Every word before the first "--" is an option or an operand; option values never start
// with '-', so each such word that starts with '-' was read as an option.
std::vector<std::string_view> OptionWords(const std::vector<std::string>& words) {
  std::vector<std::string_view> options;
  for (const std::string& word : words) {
    if (word == "--") break;
    if (word.size() >= 2 && word[0] == '-') options.push_back(word);
  }
  return options;
}

void CheckParse(const std::vector<std::string>& words,
                const chipbench::cli::ParsedArguments& parsed) {
  const auto options = OptionWords(words);
  const bool json = std::any_of(options.begin(), options.end(), [](std::string_view w) {
    return w == "--json" || w.starts_with("--json=");
  });
  fuzz::Require(parsed.json == json, "--json before \"--\" is always seen");
  fuzz::Require(parsed.arguments.has_value() == parsed.error.empty(), "refused with a reason");
  fuzz::Require(parsed.command.empty() || std::find(kCommandWords.begin(), kCommandWords.end(),
                                                    parsed.command) != kCommandWords.end(),
                "the command of a refusal is a command word or none");
  if (!parsed.arguments) return;
  for (const std::string_view option : options) {
    for (const std::string_view plain : kPlainOptions) {
      fuzz::Require(!(option.starts_with(plain) && option.size() > plain.size() &&
                      option[plain.size()] == '='),
                    "an option that takes no value never takes one");
    }
  }
  fuzz::Require(parsed.arguments->json == json, "--json is what it was asked");
}

std::string Swapped(std::string_view text) {
  std::string swapped(text);
  for (char& c : swapped) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
  }
  return swapped;
}

// Every blank doubled, and blanks around: the same name.
std::string Spread(std::string_view text) {
  std::string spread = " ";
  for (const char c : text) {
    spread += c;
    if (c == ' ') spread += "\t ";
  }
  return spread + "  ";
}

void CheckChipName(std::string_view query) {
  const auto found = chipbench::cli::MatchChipName(query);
  const auto containing = chipbench::cli::ChipsContaining(query);
  for (const chipbench::ChipLocation& at : found) {
    fuzz::Require(std::find(containing.begin(), containing.end(), at) != containing.end(),
                  "a matching chip is among the candidates");
  }
  fuzz::Require(chipbench::cli::MatchChipName(Swapped(query)) == found &&
                    chipbench::cli::MatchChipName(Spread(query)) == found,
                "names match in any case and with any blanks");
  fuzz::Require(chipbench::cli::ChipsContaining(Swapped(query)) == containing,
                "candidates in any case");
  fuzz::Require(chipbench::cli::IsAutomatic(Swapped(query)) == chipbench::cli::IsAutomatic(query),
                "auto in any case");
}

// The files a command reads or writes are kept inside the private folder, whatever the words.
const std::string& ImagePath(chipbench::ImageFormat format) {
  static const std::array<std::string, 3> paths = [] {
    const auto dir = fuzz::PrivateTempDir();
    std::ofstream(dir / "image.bin", std::ios::binary) << std::string(256, '\x5A');
    std::ofstream(dir / "image.hex") << ":020010005AA5EF\n:00000001FF\n";
    std::ofstream(dir / "image.srec") << "S10500105AA5EB\nS9030000FC\n";
    return std::array<std::string, 3>{dir / "image.bin", dir / "image.hex", dir / "image.srec"};
  }();
  return paths[static_cast<std::size_t>(format)];
}

// The words with the file operand put into the private folder, or none when that cannot be
// done without changing what they mean.
std::optional<std::vector<std::string>> Confined(std::vector<std::string> words,
                                                 const chipbench::cli::Arguments& arguments) {
  if (arguments.file.empty()) return words;
  const std::string file = arguments.file;
  const std::string& path = ImagePath(chipbench::FormatForPath(file));
  for (std::string& word : words) {
    if (word == file) word = path;
  }
  const auto again = chipbench::cli::ParseArguments(words);
  if (!again.arguments || again.arguments->file != path ||
      again.arguments->command != arguments.command) {
    return std::nullopt;
  }
  return words;
}

void CheckRun(const std::vector<std::string>& words, const char* locale) {
  const bool json = chipbench::cli::ParseArguments(words).json;
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  const chipbench::cli::Console console{out, err, in, false, false};
  // The chips files, read by every command that looks a chip up and written by chips add, are
  // the private folder's.
  static const std::string folder = fuzz::PrivateTempDir().string();
  const int code = chipbench::cli::RunCli(words, console, [locale](const char* name) {
    const std::string_view variable(name);
    if (variable == "LANG") return locale;
    if (variable == "XDG_CONFIG_HOME" || variable == "CHIPBENCH_SYSTEM_CONFIG_DIR") {
      return folder.c_str();
    }
    return static_cast<const char*>(nullptr);
  });
  fuzz::Require(code >= 0 && code <= 5, "the exit code is a documented one");
  if (!json) return;
  const std::string text = out.str();
  fuzz::Require(!text.empty() && text.find('\n') == text.size() - 1, "one line on stdout");
  const nlohmann::json result = nlohmann::json::parse(text, nullptr, false);
  fuzz::Require(!result.is_discarded() && result.is_object(), "stdout is one JSON object");
  fuzz::Require(result.value("exit_code", -1) == code, "the JSON exit code is the program's");
  fuzz::Require(result.value("result", std::string()) ==
                    chipbench::cli::ResultName(static_cast<chipbench::cli::ExitCode>(code)),
                "the JSON result names the exit code");
  fuzz::Require(
      result.contains("command") && (result["command"].is_null() || result["command"].is_string()),
      "the command is a word or null");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string error;
  auto backend = emu::backendFromSetting("devices=none", error);
  fuzz::Require(backend != nullptr, "the emulator without devices");
  d2xx::setBackend(std::move(backend));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<std::string> words = Words(input);
  const auto parsed = chipbench::cli::ParseArguments(words);
  CheckParse(words, parsed);
  if (parsed.arguments) CheckChipName(parsed.arguments->chip);
  for (const std::string& word : words) CheckChipName(word);

  // Another program's business: the USB survey of doctor looks at the system, not at words.
  if (parsed.command == "doctor" || (parsed.arguments && parsed.arguments->name == "doctor")) {
    return 0;
  }
  const auto confined = parsed.arguments ? Confined(words, *parsed.arguments) : words;
  if (confined) CheckRun(*confined, kLocales[data[0] & 3]);
  return 0;
}
