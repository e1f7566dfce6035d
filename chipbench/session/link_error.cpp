// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/link_error.h"

#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"

namespace chipbench {

namespace {

// Both operations count their codes from 1 to 7.
LinkError Failure(unsigned hundreds, unsigned result) {
  return static_cast<LinkError>(hundreds + (result >= 1 && result <= 7 ? result : 1));
}

}  // namespace

LinkErrorDescription Describe(LinkError error) {
  switch (error) {
    case LinkError::ProgrammerSilent:
      return {{}, TextKey::MSG_PROGRAMMER_SILENT};
    case LinkError::ProgrammerLost:
      return {{}, TextKey::MSG_PROGRAMMER_LOST};
    case LinkError::NoMemory:
      return {{}, TextKey::MSG_NO_MEMORY};
    default:
      return {"(E-" + std::to_string(static_cast<unsigned>(error)) + ")", TextKey::MSG_COMM_ERROR};
  }
}

Message LinkErrorMessage(LinkError error) {
  const LinkErrorDescription description = Describe(error);
  if (description.code.empty()) return CatalogMessage(description.key);
  return MainMessage(CommErrorMessage(CurrentLanguage(), description.code), description.key);
}

LinkError ProgramFailure(unsigned result) {
  return Failure(300, result);
}

LinkError EraseFailure(unsigned result) {
  return Failure(400, result);
}

}  // namespace chipbench
