// The numbers that name the main window's controls and commands, the menu and the toolbar.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "chipbench/texts/text_catalogue.h"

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

// What the value labels (capacity, file, CRC) show while they have nothing to show.
inline constexpr std::string_view kNothingToShow = "****";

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

// The five menu popups, by position, with their items: each a command and its text.
struct MenuItem {
  CommandId command;
  TextKey text;
};

struct MenuPopup {
  TextKey text;
  std::span<const MenuItem> items;
};

inline constexpr MenuItem kFileItems[] = {{CommandId::Open, TextKey::MENU_OPEN},
                                          {CommandId::SaveAs, TextKey::MENU_SAVE_AS},
                                          {CommandId::Exit, TextKey::MENU_EXIT}};
inline constexpr MenuItem kEditItems[] = {{CommandId::Fill, TextKey::MENU_FILL},
                                          {CommandId::Swap, TextKey::MENU_SWAP}};
inline constexpr MenuItem kChipItems[] = {
    {CommandId::Detect, TextKey::MENU_DETECT}, {CommandId::Blank, TextKey::MENU_BLANK},
    {CommandId::Read, TextKey::MENU_READ},     {CommandId::Program, TextKey::MENU_PROGRAM},
    {CommandId::Verify, TextKey::MENU_VERIFY}, {CommandId::Erase, TextKey::MENU_ERASE}};
// Polish, English, German, Croatian: not the order of the language values.
inline constexpr MenuItem kLanguageItems[] = {{CommandId::Polish, TextKey::MENU_POLISH},
                                              {CommandId::English, TextKey::MENU_ENGLISH},
                                              {CommandId::German, TextKey::MENU_GERMAN},
                                              {CommandId::Croatian, TextKey::MENU_CROATIAN}};
inline constexpr MenuItem kInfoItems[] = {
    {CommandId::About, TextKey::MENU_ABOUT},
    {CommandId::ProgrammerVersion, TextKey::MENU_PROGRAMMER_VERSION}};

inline constexpr std::array<MenuPopup, 5> kMenu{{
    {TextKey::MENU_FILE, kFileItems},
    {TextKey::MENU_EDIT, kEditItems},
    {TextKey::MENU_CHIP, kChipItems},
    {TextKey::MENU_LANGUAGE, kLanguageItems},
    {TextKey::MENU_INFO, kInfoItems},
}};

// The toolbar: twelve positions, 2 and 5 separators; a button is its menu command and shows
// the icon of the same index.
struct ToolbarButton {
  CommandId command;
  TextKey text;
};

inline constexpr std::array<std::optional<ToolbarButton>, 12> kToolbar{{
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

}  // namespace chipbench
