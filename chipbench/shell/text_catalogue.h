// Every user-visible text of chipbench, in four languages.
#pragma once

#include <cstdint>
#include <string_view>

namespace chipbench {

enum class TextKey {
  FAMILY_UNKNOWN,
};

// The text of a key in the current language.
std::string_view CatalogText(TextKey key);

}  // namespace chipbench
