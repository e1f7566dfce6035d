// Turns the outcome of programmer discovery into the one message box it asks for.
#pragma once

#include <optional>

#include "chipbench/link/discovery.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/texts/message_box.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// Shows the message for `message` in the current language, captioned with the main caption.
void ShowDiscoveryMessage(DiscoveryMessage message, const IdentityReply& identReply,
                          const MessageFunction& show);

// The same as the window's message box, with the key below.
void ShowDiscoveryMessage(UiPort& ui, DiscoveryMessage message, const IdentityReply& identReply);

// The catalogue key a caller tells the outcome apart by (chipbench-cli's exit code): only a
// malformed setting has one, as it is the user's to mend.
[[nodiscard]] std::optional<TextKey> DiscoveryMessageKey(DiscoveryMessage message);

}  // namespace chipbench
