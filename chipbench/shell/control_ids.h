// The numbers that name the main window's controls and commands, and the toolbar's layout.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "chipbench/shell/text_catalogue.h"

namespace chipbench {

enum class ControlId : std::uint16_t {
  FamilyCombo = 1001,
  ChipCombo = 1002,
  FamilyLabel = 1003,
  ChipLabel = 1004,
  Toolbar = 1005,
  HexList = 1006,
  ScrollBar = 1007,
  CapacityLabel = 1008,
  CapacityValue = 1009,
  FileLabel = 1010,
  FilePath = 1011,
  CrcLabel = 1012,
  CrcValue = 1013,
  SocketA = 1014,
  SocketB = 1015,
};

enum class CommandId : std::uint16_t {
  Open = 1061,
  SaveAs = 1062,
  Exit = 1063,
  Fill = 1064,
  Swap = 1065,
  Detect = 1066,
  Blank = 1067,
  Read = 1068,
  Program = 1069,
  Verify = 1070,
  Erase = 1071,
  Polish = 1072,
  English = 1073,
  German = 1074,
  Croatian = 1075,
  About = 1076,
  ProgrammerVersion = 1077,
};

// Every command, in menu order.
inline constexpr std::array<CommandId, 17> kAllCommands{CommandId::Open,
                                                        CommandId::SaveAs,
                                                        CommandId::Exit,
                                                        CommandId::Fill,
                                                        CommandId::Swap,
                                                        CommandId::Detect,
                                                        CommandId::Blank,
                                                        CommandId::Read,
                                                        CommandId::Program,
                                                        CommandId::Verify,
                                                        CommandId::Erase,
                                                        CommandId::Polish,
                                                        CommandId::English,
                                                        CommandId::German,
                                                        CommandId::Croatian,
                                                        CommandId::About,
                                                        CommandId::ProgrammerVersion};

// The five menu popups, by position, with their items.
struct MenuPopup {
  TextKey text;
  std::array<CommandId, 6> items;
  std::size_t itemCount;
};

inline constexpr std::array<MenuPopup, 5> kMenu{{
    {TextKey::MENU_FILE, {CommandId::Open, CommandId::SaveAs, CommandId::Exit}, 3},
    {TextKey::MENU_EDIT, {CommandId::Fill, CommandId::Swap}, 2},
    {TextKey::MENU_CHIP,
     {CommandId::Detect, CommandId::Blank, CommandId::Read, CommandId::Program, CommandId::Verify,
      CommandId::Erase},
     6},
    {TextKey::MENU_LANGUAGE,
     {CommandId::Polish, CommandId::English, CommandId::German, CommandId::Croatian},
     4},
    {TextKey::MENU_INFO, {CommandId::About, CommandId::ProgrammerVersion}, 2},
}};

// The text key of a menu item.
[[nodiscard]] TextKey MenuText(CommandId command);

// The toolbar: twelve positions, 2 and 5 separators; a button runs the menu command of its
// position and shows the icon of the same index.
struct ToolbarButton {
  CommandId command;
  TextKey text;
};

inline constexpr std::size_t kToolbarPositions = 12;
inline constexpr std::array<std::optional<ToolbarButton>, kToolbarPositions> kToolbar{{
    ToolbarButton{CommandId::Open, TextKey::TOOL_OPEN},
    ToolbarButton{CommandId::SaveAs, TextKey::TOOL_SAVE},
    std::nullopt,
    ToolbarButton{CommandId::Fill, TextKey::TOOL_FILL},
    ToolbarButton{CommandId::Swap, TextKey::TOOL_SWAP},
    std::nullopt,
    ToolbarButton{CommandId::Detect, TextKey::TOOL_DETECT},
    ToolbarButton{CommandId::Blank, TextKey::TOOL_BLANK},
    ToolbarButton{CommandId::Read, TextKey::TOOL_READ},
    ToolbarButton{CommandId::Program, TextKey::TOOL_PROGRAM},
    ToolbarButton{CommandId::Verify, TextKey::TOOL_VERIFY},
    ToolbarButton{CommandId::Erase, TextKey::TOOL_ERASE},
}};

// The command a toolbar position sends; nothing for a separator or a position out of range.
[[nodiscard]] std::optional<CommandId> ToolbarCommand(std::size_t position);

}  // namespace chipbench
