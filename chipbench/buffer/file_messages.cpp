// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/file_messages.h"

namespace chipbench {

// Turns the outcome of a load or a save into the message keys to show, an empty list meaning
// success.
std::vector<TextKey> OpenMessages(LoadResult result) {
  switch (result) {
    case LoadResult::Loaded:
      return {};
    case LoadResult::CannotOpen:
    case LoadResult::TooLong:
    case LoadResult::TextTooLarge:
    case LoadResult::BadRecord:
      return {TextKey::MSG_FILE_INVALID};
    case LoadResult::NoMemory:
      return {TextKey::MSG_NO_MEMORY, TextKey::MSG_FILE_INVALID};
    case LoadResult::ReadFailed:
      return {TextKey::MSG_FILE_READ_FAILED, TextKey::MSG_FILE_INVALID};
  }
  // Reached only by a value outside the cases above. Without a default label, compilers can warn
  // about a LoadResult that has no case.
  return {TextKey::MSG_FILE_INVALID};
}

std::vector<TextKey> SaveMessages(bool saved) {
  if (saved) return {};
  return {TextKey::MSG_FILE_SAVE_FAILED};
}

}  // namespace chipbench
