// SPDX-License-Identifier: GPL-3.0-or-later
// The user-interface language and how start-up chooses it from the system locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace chipbench {

// Every choice of text treats a value other than the four named ones as English.
enum class Language : std::uint8_t { Polish = 0, German = 1, English = 2, Croatian = 3 };

// The 16-bit language identifier of a system locale name such as "de_AT", "hr-BA" or
// "pl_PL.UTF-8"; anything that is not Polish, a listed German locale or Croatian gives English.
[[nodiscard]] std::uint16_t LanguageIdentifierFromLocale(std::string_view localeName);

// The locale name that says the user's language, from the environment as gettext reads it:
// the first of LC_ALL, LC_MESSAGES and LANG that is set, unless LANGUAGE names a preferred
// language for a locale other than "C" or "POSIX". Empty when nothing is set.
[[nodiscard]] std::string LocaleNameFromEnvironment(
    const std::function<const char*(const char*)>& variable);

// The language start-up chooses for a 16-bit language identifier.
[[nodiscard]] Language LanguageFromIdentifier(std::uint16_t languageIdentifier);

// The column of a language in the text tables (Polish, German, English, Croatian).
[[nodiscard]] constexpr std::size_t LanguageColumn(Language language) {
  switch (language) {
    case Language::Polish:
    case Language::German:
    case Language::Croatian:
      return static_cast<std::size_t>(language);
    default:
      return static_cast<std::size_t>(Language::English);
  }
}

}  // namespace chipbench
