// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes built from catalogue texts, in the language current when they are built.
#pragma once

#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// The text of `key` in the box its catalogue row names, under the main caption.
[[nodiscard]] inline Message CatalogMessage(TextKey key) {
  return {std::string(CatalogText(TextKey::CAPTION_MAIN)),
          std::string(CatalogText(key)),
          CatalogBox(key),
          {},
          key};
}

// A composed text that stands for `key`, in the box of that key.
[[nodiscard]] inline Message MainMessage(std::string text, TextKey key) {
  return {
      std::string(CatalogText(TextKey::CAPTION_MAIN)), std::move(text), CatalogBox(key), {}, key};
}

}  // namespace chipbench
