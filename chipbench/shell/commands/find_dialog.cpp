// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/find_dialog.h"

#include <tuple>

#include "chipbench/buffer/byte_search.h"
#include "chipbench/shell/commands/edit_commands.h"
#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

std::string Text(TextKey key) {
  return std::string(CatalogText(key));
}

TextKey PatternErrorText(PatternError error) {
  switch (error) {
    case PatternError::NotHex:
      return TextKey::MSG_PATTERN_NOT_HEX;
    case PatternError::LoneDigit:
      return TextKey::MSG_PATTERN_LONE_DIGIT;
    case PatternError::HalfWildcard:
      return TextKey::MSG_PATTERN_HALF_WILDCARD;
    case PatternError::OnlyWildcards:
      return TextKey::MSG_PATTERN_ONLY_WILDCARDS;
    case PatternError::None:
    case PatternError::Empty:
      break;
  }
  return TextKey::MSG_PATTERN_EMPTY;
}

ParsedPattern Parse(const FindFields& fields) {
  if (fields.mode == FindMode::HexBytes) return ParseHexPattern(fields.pattern);
  return ParseTextPattern(fields.pattern,
                          fields.matchCase ? LetterCase::Sensitive : LetterCase::Ignored);
}

}  // namespace

FindDialogTexts FindDialog::texts() const {
  return {Text(TextKey::FIND_CAPTION),    Text(TextKey::FIND_PATTERN_LABEL),
          Text(TextKey::FIND_HEX_OPTION), Text(TextKey::FIND_TEXT_OPTION),
          Text(TextKey::FIND_MATCH_CASE), Text(TextKey::FIND_BUTTON),
          Text(TextKey::BUTTON_CANCEL)};
}

FindFields FindDialog::initialFields() const {
  const auto& last = state_.edit.lastFind;
  if (!last) return {};
  return {last->pattern, last->text ? FindMode::Text : FindMode::HexBytes, last->matchCase};
}

bool FindDialog::accept(const FindFields& fields) {
  if (state_.session.chip.chipSize == 0) return true;
  ParsedPattern parsed = Parse(fields);
  if (!parsed.pattern) {
    std::ignore = ui_.showMessage(CatalogMessage(PatternErrorText(parsed.error)));
    return false;
  }
  // Kept before searching, so that F3 goes on even when this search found nothing.
  state_.edit.lastFind =
      LastFindFields{fields.pattern, fields.mode == FindMode::Text, fields.matchCase};
  state_.edit.lastPattern = std::move(parsed.pattern);
  UpdateEditCommands(state_, ui_);
  return FindFromSelection(state_, ui_, *state_.edit.lastPattern, SearchDirection::Forward);
}

}  // namespace chipbench
