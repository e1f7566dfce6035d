// Turns the outcome of programmer discovery into the one message box it asks for.
#pragma once

#include "chipbench/link/discovery.h"
#include "chipbench/shell/message_box.h"

namespace chipbench {

// Shows the message for `message` in the current language, captioned with the main caption.
void ShowDiscoveryMessage(DiscoveryMessage message, const IdentityReply& identReply,
                          const MessageFunction& show);

}  // namespace chipbench
