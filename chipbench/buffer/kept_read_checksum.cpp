// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/kept_read_checksum.h"

#include <algorithm>
#include <charconv>

namespace chipbench {

namespace {

constexpr std::string_view kComment = "# chipbench: ";
constexpr std::size_t kDigestDigits = 64;

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// "2 read passes", "1 byte", "41 bytes": a number and a word in the singular or plural.
std::string Counted(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

// Takes a number and then `one` or `many` off the front of `text`.
template <typename Number>
bool TakeCounted(std::string_view& text, std::string_view one, std::string_view many,
                 Number& count) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  const std::string_view word = count == 1 ? one : many;
  if (!text.starts_with(' ') || !text.substr(1).starts_with(word)) return false;
  text.remove_prefix(1 + word.size());
  return true;
}

std::optional<ReadCheck> ParseCheck(std::string_view text) {
  ReadCheck check;
  if (!TakeCounted(text, "read pass", "read passes", check.passes) || check.passes < 1) {
    return std::nullopt;
  }
  if (text.empty()) return check.passes == 1 ? std::optional(check) : std::nullopt;
  if (text == ", identical") return check.passes >= 2 ? std::optional(check) : std::nullopt;
  if (!text.starts_with(", ")) return std::nullopt;
  text.remove_prefix(2);
  if (!TakeCounted(text, "byte", "bytes", check.unstable) || text != " unstable" ||
      check.unstable == 0) {
    return std::nullopt;
  }
  return check;
}

// "<64 digits>  <name>" or, as sha256sum --binary writes it, "<64 digits> *<name>".
std::optional<std::string> ParseDigest(std::string_view line, std::string_view copyName) {
  if (line.size() < kDigestDigits + 2 ||
      !std::all_of(line.begin(), line.begin() + kDigestDigits, IsHexDigit) ||
      line[kDigestDigits] != ' ' ||
      (line[kDigestDigits + 1] != ' ' && line[kDigestDigits + 1] != '*') ||
      line.substr(kDigestDigits + 2) != copyName) {
    return std::nullopt;
  }
  std::string digest(line.substr(0, kDigestDigits));
  std::transform(digest.begin(), digest.end(), digest.begin(), Lower);
  return digest;
}

}  // namespace

std::string KeptReadChecksumFileName(std::string_view copyName) {
  return std::string(copyName) + ".sha256";
}

std::string KeptReadChecksumText(std::string_view sha256, std::string_view copyName,
                                 ReadCheck check) {
  std::string text = std::string(sha256) + "  " + std::string(copyName) + '\n';
  text += kComment;
  text +=
      Counted(static_cast<std::uint64_t>(std::max(check.passes, 1)), "read pass", "read passes");
  if (check.unstable != 0) {
    text += ", " + Counted(check.unstable, "byte", "bytes") + " unstable";
  } else if (check.passes >= 2) {
    text += ", identical";
  }
  return text + '\n';
}

KeptReadChecksum ParseKeptReadChecksum(std::string_view text, std::string_view copyName) {
  KeptReadChecksum said;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.starts_with(kComment)) {
      if (!said.check) said.check = ParseCheck(line.substr(kComment.size()));
    } else if (said.sha256.empty()) {
      if (auto digest = ParseDigest(line, copyName)) said.sha256 = std::move(*digest);
    }
  }
  return said;
}

}  // namespace chipbench
