// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the outcome of programmer discovery into the one message box it asks for.
#pragma once

#include <optional>
#include <string_view>

#include "chipbench/link/discovery.h"
#include "chipbench/texts/message.h"
#include "chipbench/texts/message_box.h"
#include "chipbench/texts/text_catalogue.h"
#include "common/d2xx/installation.h"

namespace chipbench {

// Shows the message for `message` in the current language, captioned with the main caption.
// `heldBy` names the program that holds the programmer, when it is in use and the system tells.
void ShowDiscoveryMessage(DiscoveryMessage message, const IdentityReply& identReply,
                          const MessageFunction& show, std::string_view heldBy = {});

// The same as a message box, with the key below.
[[nodiscard]] Message DiscoveryBox(DiscoveryMessage message, const IdentityReply& identReply,
                                   std::string_view heldBy = {});

// How a user refused the programmer gets access: an installed program came with its udev rule,
// so replugging (or the group plugdev) is left; a build tree's rule is still to be put in place.
[[nodiscard]] TextKey AccessDeniedHintKey(d2xx::Installation installation);

// The catalogue key a caller tells the outcome apart by (chipbench-cli's exit code and result):
// a malformed setting, the user's to mend, and a programmer in use.
[[nodiscard]] std::optional<TextKey> DiscoveryMessageKey(DiscoveryMessage message);

}  // namespace chipbench
