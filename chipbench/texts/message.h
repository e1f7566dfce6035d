// SPDX-License-Identifier: GPL-3.0-or-later
// A message box's contents and its answer, built from catalogue texts in the language current
// when they are built: what both front ends show, each in its own way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "chipbench/texts/message_box.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// Save, Discard and Cancel come back as Yes, No and Cancel; so does closing a question's box.
enum class Answer : std::uint8_t { Ok, Yes, No, Cancel };

// A message box; the caption is the main caption of the language current when it is built.
struct Message {
  std::string caption;
  std::string text;
  BoxKind box = BoxKind::Error;
  std::string details;  // a section the user can open for more; empty for none
  // The catalogue text the message stands for, so that a caller can act on the outcome
  // without reading the text; empty for texts of other origin.
  std::optional<TextKey> key;
};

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
