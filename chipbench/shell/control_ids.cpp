#include "chipbench/shell/control_ids.h"

namespace chipbench {

TextKey MenuText(CommandId command) {
  // The menu keys follow the command numbers in the catalogue's own order.
  switch (command) {
    case CommandId::Open:
      return TextKey::MENU_OPEN;
    case CommandId::SaveAs:
      return TextKey::MENU_SAVE_AS;
    case CommandId::Exit:
      return TextKey::MENU_EXIT;
    case CommandId::Fill:
      return TextKey::MENU_FILL;
    case CommandId::Swap:
      return TextKey::MENU_SWAP;
    case CommandId::Detect:
      return TextKey::MENU_DETECT;
    case CommandId::Blank:
      return TextKey::MENU_BLANK;
    case CommandId::Read:
      return TextKey::MENU_READ;
    case CommandId::Program:
      return TextKey::MENU_PROGRAM;
    case CommandId::Verify:
      return TextKey::MENU_VERIFY;
    case CommandId::Erase:
      return TextKey::MENU_ERASE;
    case CommandId::Polish:
      return TextKey::MENU_POLISH;
    case CommandId::English:
      return TextKey::MENU_ENGLISH;
    case CommandId::German:
      return TextKey::MENU_GERMAN;
    case CommandId::Croatian:
      return TextKey::MENU_CROATIAN;
    case CommandId::About:
      return TextKey::MENU_ABOUT;
    case CommandId::ProgrammerVersion:
      return TextKey::MENU_PROGRAMMER_VERSION;
  }
  return TextKey::MENU_OPEN;
}

std::optional<CommandId> ToolbarCommand(std::size_t position) {
  if (position >= kToolbar.size() || !kToolbar[position]) return std::nullopt;
  return kToolbar[position]->command;
}

}  // namespace chipbench
