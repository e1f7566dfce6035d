// SPDX-License-Identifier: GPL-3.0-or-later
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
  Undo = 1078,
  Redo = 1079,
  Copy = 1080,
  CopyAsText = 1081,
  GoTo = 1082,
  Find = 1083,
  FindNext = 1084,
  FindPrevious = 1085,
  CompareWithFile = 1086,
  NextDifference = 1087,
  PreviousDifference = 1088,
  UseChipData = 1089,
  RecentReads = 1090,
  KeepReads = 1091,
  FindProgrammer = 1092,
  CheckReads = 1093,
  Checksums = 1094,
  Layout = 1095,
  ProgramKeeping = 1096,
};

// The five menu popups, by position, with their items: each a command and its text, and
// whether a separator line comes before it.
struct MenuItem {
  CommandId command;
  TextKey text;
  bool separatorBefore = false;
};

struct MenuPopup {
  TextKey text;
  std::span<const MenuItem> items;
};

inline constexpr MenuItem kFileItems[] = {
    {CommandId::Open, TextKey::MENU_OPEN},
    {CommandId::SaveAs, TextKey::MENU_SAVE_AS},
    {CommandId::Checksums, TextKey::MENU_CHECKSUMS},
    {CommandId::Layout, TextKey::MENU_LAYOUT},
    {CommandId::RecentReads, TextKey::MENU_RECENT_READS, true},
    {CommandId::KeepReads, TextKey::MENU_KEEP_READS},
    {CommandId::Exit, TextKey::MENU_EXIT, true}};
inline constexpr MenuItem kEditItems[] = {
    {CommandId::Fill, TextKey::MENU_FILL},
    {CommandId::Swap, TextKey::MENU_SWAP},
    {CommandId::Undo, TextKey::MENU_UNDO, true},
    {CommandId::Redo, TextKey::MENU_REDO},
    {CommandId::Copy, TextKey::MENU_COPY, true},
    {CommandId::CopyAsText, TextKey::MENU_COPY_AS_TEXT},
    {CommandId::GoTo, TextKey::MENU_GO_TO, true},
    {CommandId::Find, TextKey::MENU_FIND},
    {CommandId::FindNext, TextKey::MENU_FIND_NEXT},
    {CommandId::FindPrevious, TextKey::MENU_FIND_PREVIOUS},
    {CommandId::CompareWithFile, TextKey::MENU_COMPARE_WITH_FILE, true},
    {CommandId::NextDifference, TextKey::MENU_NEXT_DIFFERENCE},
    {CommandId::PreviousDifference, TextKey::MENU_PREVIOUS_DIFFERENCE},
    {CommandId::UseChipData, TextKey::MENU_USE_CHIP_DATA}};
inline constexpr MenuItem kChipItems[] = {
    {CommandId::Detect, TextKey::MENU_DETECT},
    {CommandId::Blank, TextKey::MENU_BLANK},
    {CommandId::Read, TextKey::MENU_READ},
    {CommandId::Program, TextKey::MENU_PROGRAM},
    {CommandId::ProgramKeeping, TextKey::MENU_PROGRAM_KEEPING},
    {CommandId::Verify, TextKey::MENU_VERIFY},
    {CommandId::Erase, TextKey::MENU_ERASE},
    {CommandId::CheckReads, TextKey::MENU_CHECK_READS, true},
    {CommandId::FindProgrammer, TextKey::MENU_FIND_PROGRAMMER, true}};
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

// The standard key sequences of the commands that have them, in the toolkit's portable
// notation; the first is the one the menu shows.
struct Shortcut {
  CommandId command;
  std::array<std::string_view, 2> keys;
};

inline constexpr Shortcut kShortcuts[] = {
    {CommandId::Undo, {"Ctrl+Z"}},
    {CommandId::Redo, {"Ctrl+Y", "Ctrl+Shift+Z"}},
    {CommandId::Copy, {"Ctrl+C"}},
    {CommandId::GoTo, {"Ctrl+G"}},
    {CommandId::Find, {"Ctrl+F"}},
    {CommandId::FindNext, {"F3"}},
    {CommandId::FindPrevious, {"Shift+F3"}},
    {CommandId::NextDifference, {"F8"}},
    {CommandId::PreviousDifference, {"Shift+F8"}},
};

// The toolbar: twelve positions, 2 and 5 separators; a button is its menu command's action,
// with the icon the Qt layer gives that command.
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
