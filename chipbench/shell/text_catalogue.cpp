/*
 * Gives the text for a key, or an empty view for a value without a case.
 */
#include "chipbench/shell/text_catalogue.h"

namespace chipbench {

std::string_view CatalogText(TextKey key) {
  switch (key) {
    case TextKey::FAMILY_UNKNOWN:
      return "Unknown";
  }
  return {};
}

}  // namespace chipbench
