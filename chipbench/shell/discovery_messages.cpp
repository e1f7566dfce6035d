#include "chipbench/shell/discovery_messages.h"

#include <string>

#include "chipbench/shell/composite_messages.h"
#include "chipbench/shell/current_language.h"
#include "chipbench/shell/text_catalogue.h"

namespace chipbench {

void ShowDiscoveryMessage(DiscoveryMessage message, const IdentityReply& identReply,
                          const MessageFunction& show) {
  const std::string_view caption = CatalogText(TextKey::CAPTION_MAIN);
  switch (message) {
    case DiscoveryMessage::NoProgrammer:
      show(caption, CatalogText(TextKey::MSG_NO_PROGRAMMER),
           CatalogBox(TextKey::MSG_NO_PROGRAMMER));
      return;
    case DiscoveryMessage::NoResponse:
      show(caption, CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE),
           CatalogBox(TextKey::MSG_NO_RESPONSE_OFFLINE));
      return;
    case DiscoveryMessage::AccessDenied: {
      // Shown, not hidden in the details: without it the user cannot get out of DEMO mode.
      const std::string text = std::string(CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE)) + "\n\n" +
                               std::string(CatalogText(TextKey::MSG_ACCESS_DENIED_HINT));
      show(caption, text, CatalogBox(TextKey::MSG_NO_RESPONSE_OFFLINE));
      return;
    }
    case DiscoveryMessage::Firmware: {
      const FirmwareCharacters installed{identReply[13], identReply[14], identReply[15]};
      show(caption, FirmwareMessage(CurrentLanguage(), installed), BoxKind::Plain);
      return;
    }
  }
}

}  // namespace chipbench
