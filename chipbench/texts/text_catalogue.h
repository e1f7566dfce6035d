// Every user-visible text of chipbench, in four languages, under its key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "chipbench/texts/language.h"
#include "chipbench/texts/message_box.h"

namespace chipbench {

enum class TextKey : std::uint8_t {
  // Main window
  CAPTION_MAIN,
  LABEL_FAMILY,
  LABEL_CHIP,
  LABEL_CAPACITY,
  LABEL_FILE,
  FAMILY_UNKNOWN,
  // Menu
  MENU_FILE,
  MENU_OPEN,
  MENU_SAVE_AS,
  MENU_EXIT,
  MENU_EDIT,
  MENU_FILL,
  MENU_SWAP,
  MENU_CHIP,
  MENU_DETECT,
  MENU_BLANK,
  MENU_READ,
  MENU_PROGRAM,
  MENU_VERIFY,
  MENU_ERASE,
  MENU_LANGUAGE,
  MENU_POLISH,
  MENU_ENGLISH,
  MENU_GERMAN,
  MENU_CROATIAN,
  MENU_INFO,
  MENU_ABOUT,
  MENU_PROGRAMMER_VERSION,
  // Toolbar
  TOOL_OPEN,
  TOOL_SAVE,
  TOOL_FILL,
  TOOL_SWAP,
  TOOL_DETECT,
  TOOL_BLANK,
  TOOL_READ,
  TOOL_PROGRAM,
  TOOL_VERIFY,
  TOOL_ERASE,
  // Programmer discovery
  MSG_NO_PROGRAMMER,
  MSG_NO_RESPONSE_OFFLINE,
  MSG_ACCESS_DENIED_HINT,
  MSG_BAD_USB_SETTING,
  FW_REQUIRED_LABEL,
  FW_INSTALLED_LABEL,
  FW_OFFLINE_NOTICE,
  // Main-window commands
  MSG_VOLTAGE_CHIP_3V3,
  MSG_VOLTAGE_CHIP_5V,
  MSG_DETECT_NEEDS_3V3,
  MSG_ERASE_CONFIRM,
  MSG_CHIP_NOT_DETECTED,
  // Operation runner
  PROGRESS_READ,
  PROGRESS_PROGRAM,
  PROGRESS_ERASE,
  PROGRESS_VERIFY,
  MSG_ERASE_DONE,
  MSG_PROGRAM_DONE,
  MSG_PROGRAM_VERIFY_FAILED,
  MSG_DATA_IDENTICAL,
  MSG_DATA_DIFFERENT,
  MSG_CHIP_EMPTY,
  MSG_CHIP_NOT_EMPTY,
  MSG_READ_DONE,
  MSG_COMM_ERROR,
  // Fill, About and programmer-version dialogs
  FILL_CAPTION,
  FILL_START_LABEL,
  FILL_STOP_LABEL,
  FILL_VALUE_LABEL,
  BUTTON_OK,
  BUTTON_CANCEL,
  MSG_FILL_RANGE_REVERSED,
  MSG_FILL_STOP_TOO_HIGH,
  ABOUT_CAPTION,
  ABOUT_TEXT,
  VERSION_CAPTION,
  VERSION_TEXT,
  MSG_PROGRAMMER_SILENT,
  // Binary files
  MSG_FILE_READ_FAILED,
  MSG_NO_MEMORY,
  MSG_FILE_INVALID,
  MSG_FILE_SAVE_FAILED,
  // Update check
  UPDATE_PROGRAM_HEADLINE,
  UPDATE_FIRMWARE_HEADLINE,
  UPDATE_INSTALLED_LABEL,
  UPDATE_NEW_LABEL,
  UPDATE_VISIT_LINE,
  // Details of a comparison, under the result message
  DETAIL_ADDRESS,
  DETAIL_BUFFER_BYTE,
  DETAIL_CHIP_BYTE,
  DETAIL_DIFFERING_BYTES,
  DETAIL_NOT_ERASED_BYTES,
};

inline constexpr std::size_t kTextKeyCount =
    static_cast<std::size_t>(TextKey::DETAIL_NOT_ERASED_BYTES) + 1;

// The text of a key in the current language.
[[nodiscard]] std::string_view CatalogText(TextKey key);

// The text of a key in the given language; values other than the four languages give English.
[[nodiscard]] std::string_view CatalogText(TextKey key, Language language);

// The message box a key's text is shown in when it is a message of its own.
[[nodiscard]] BoxKind CatalogBox(TextKey key);

}  // namespace chipbench
