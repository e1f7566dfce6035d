// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/language.h"

#include <array>
#include <string>

namespace chipbench {

namespace {

constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

// ASCII folding, independent of the process locale, so that "DE_at" reads like "de_AT".
std::string Folded(std::string_view text, bool upper) {
  std::string folded;
  for (char c : text) {
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    folded += c;
  }
  return folded;
}

struct GermanLocale {
  std::string_view territory;
  std::uint16_t identifier;
};

// A bare "de" counts as Germany; other German territories have no identifier of their own.
constexpr std::array<GermanLocale, 6> kGermanLocales{{
    {"", 0x0407},
    {"DE", 0x0407},
    {"CH", 0x0807},
    {"AT", 0x0C07},
    {"LU", 0x1007},
    {"LI", 0x1407},
}};

}  // namespace

std::uint16_t LanguageIdentifierFromLocale(std::string_view localeName) {
  localeName = localeName.substr(0, localeName.find_first_of(".@"));
  const std::size_t separator = localeName.find_first_of("_-");
  const std::string language = Folded(localeName.substr(0, separator), false);
  std::string territory;
  if (separator != std::string_view::npos) {
    const std::string_view rest = localeName.substr(separator + 1);
    territory = Folded(rest.substr(0, rest.find_first_of("_-")), true);
  }

  if (language == "pl") return 0x0415;
  if (language == "hr") return territory == "BA" ? 0x101A : 0x041A;
  if (language == "de") {
    for (const GermanLocale& locale : kGermanLocales) {
      if (locale.territory == territory) return locale.identifier;
    }
  }
  return kEnglishUnitedStates;
}

std::string LocaleNameFromEnvironment(const std::function<const char*(const char*)>& variable) {
  const auto value = [&variable](const char* name) -> std::string_view {
    const char* text = variable(name);
    return text != nullptr ? text : "";
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = value(name);
    if (!locale.empty()) break;
  }
  const bool plainC = locale == "C" || locale == "POSIX" || locale.starts_with("C.");
  if (locale.empty() || plainC) return std::string(locale);
  const std::string_view preferred = value("LANGUAGE");
  const std::string_view first = preferred.substr(0, preferred.find(':'));
  return std::string(first.empty() ? locale : first);
}

Language LanguageFromIdentifier(std::uint16_t languageIdentifier) {
  switch (languageIdentifier) {
    case 0x0415:
      return Language::Polish;
    case 0x0407:
    case 0x0807:
    case 0x0C07:
    case 0x1007:
    case 0x1407:
      return Language::German;
    case 0x001A:
    case 0x041A:
    case 0x101A:
      return Language::Croatian;
    default:
      return Language::English;
  }
}

}  // namespace chipbench
