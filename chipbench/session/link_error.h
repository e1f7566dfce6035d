// SPDX-License-Identifier: GPL-3.0-or-later
// How an exchange with the programmer failed, as one type: the link's small result codes of
// each operation become one value here, and one function says what each value is called.
#pragma once

#include <cstdint>
#include <string>

#include "chipbench/texts/message.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// The values of the failures shown with a code are that code's number: 301 is "(E-301)".
enum class LinkError : std::uint16_t {
  JedecIdUnread = 101,
  ShortIdUnread = 102,
  ReadFailed = 201,
  ProgramRequestFailed = 301,
  ProgramBlockWriteFailed = 302,
  ProgramBlockReplyMissing = 303,
  ProgramRejected = 304,
  ProgramBadReply = 305,
  ProgramFinalMissing = 306,
  ProgramFinalNotOk = 307,
  // A flash erase's codes. An EEPROM erase writes 0xFF and its upload codes land on the same
  // numbers: 402 is its block write, 406 and 407 its final reply.
  EraseRequestFailed = 401,
  EraseTimeout = 402,
  EraseError = 403,
  EraseReadError = 404,
  EraseBadReply = 405,
  EraseFinalMissing = 406,
  EraseFinalNotOk = 407,
  // Without a code: the programmer did not answer a query, or its line could not be found again.
  ProgrammerSilent = 1,
  ProgrammerLost = 2,
  // Not the link's: no memory for a further read pass.
  NoMemory = 3,
};

struct LinkErrorDescription {
  std::string code;  // "(E-301)"; empty for the failures shown without one
  TextKey key;       // the message it is shown with
};

[[nodiscard]] LinkErrorDescription Describe(LinkError error);

// The message box of a failure: "Incorrect communication" with the code, or the key's text.
[[nodiscard]] Message LinkErrorMessage(LinkError error);

// The link's result codes (never 0) of each operation as a failure.
[[nodiscard]] LinkError ProgramFailure(unsigned result);
[[nodiscard]] LinkError EraseFailure(unsigned result);

}  // namespace chipbench
