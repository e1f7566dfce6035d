// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/discovery_messages.h"

#include <string>

#include "chipbench/link/identity.h"
#include "chipbench/settings/usb_settings.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"
#include "common/d2xx/installation.h"

namespace chipbench {

void ShowDiscoveryMessage(DiscoveryMessage message, const IdentityReply& identReply,
                          const MessageFunction& show, std::string_view heldBy) {
  const std::string_view caption = CatalogText(TextKey::CAPTION_MAIN);
  switch (message) {
    case DiscoveryMessage::NoProgrammer:
      show(caption, CatalogText(TextKey::MSG_NO_PROGRAMMER),
           CatalogBox(TextKey::MSG_NO_PROGRAMMER));
      return;
    case DiscoveryMessage::NoResponse: {
      // A programmer still waiting for the rest of an upload cut short by a program that ended
      // is as silent as no programmer; only a new power-up brings it back.
      const std::string text = std::string(CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE)) + "\n\n" +
                               std::string(CatalogText(TextKey::MSG_NO_RESPONSE_HINT));
      show(caption, text, CatalogBox(TextKey::MSG_NO_RESPONSE_OFFLINE));
      return;
    }
    case DiscoveryMessage::AccessDenied: {
      // Shown, not hidden in the details: without it the user cannot get out of DEMO mode.
      const std::string text =
          std::string(CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE)) + "\n\n" +
          std::string(CatalogText(AccessDeniedHintKey(d2xx::runningInstallation())));
      show(caption, text, CatalogBox(TextKey::MSG_NO_RESPONSE_OFFLINE));
      return;
    }
    case DiscoveryMessage::InUse: {
      std::string text(CatalogText(TextKey::MSG_PROGRAMMER_IN_USE));
      if (!heldBy.empty()) text += ": " + std::string(heldBy);
      text += ".\n" + std::string(CatalogText(TextKey::MSG_PROGRAMMER_IN_USE_HINT));
      show(caption, text, CatalogBox(TextKey::MSG_PROGRAMMER_IN_USE));
      return;
    }
    case DiscoveryMessage::Firmware: {
      show(caption, FirmwareMessage(CurrentLanguage(), decodeIdentity(identReply).firmware),
           BoxKind::Plain);
      return;
    }
    case DiscoveryMessage::BadSetting: {
      // The setting's own error says which setting and what is wrong with it.
      const std::string text = std::string(CatalogText(TextKey::MSG_BAD_USB_SETTING)) + "\n" +
                               UsbSettingsInForce().error;
      show(caption, text, CatalogBox(TextKey::MSG_BAD_USB_SETTING));
      return;
    }
  }
}

Message DiscoveryBox(DiscoveryMessage message, const IdentityReply& identReply,
                     std::string_view heldBy) {
  Message box;
  ShowDiscoveryMessage(
      message, identReply,
      [&box, message](std::string_view caption, std::string_view text, BoxKind kind) {
        box = {std::string(caption), std::string(text), kind, {}, DiscoveryMessageKey(message)};
      },
      heldBy);
  return box;
}

TextKey AccessDeniedHintKey(d2xx::Installation installation) {
  return installation == d2xx::Installation::System ? TextKey::MSG_ACCESS_DENIED_HINT_INSTALLED
                                                    : TextKey::MSG_ACCESS_DENIED_HINT;
}

std::optional<TextKey> DiscoveryMessageKey(DiscoveryMessage message) {
  if (message == DiscoveryMessage::BadSetting) return TextKey::MSG_BAD_USB_SETTING;
  if (message == DiscoveryMessage::InUse) return TextKey::MSG_PROGRAMMER_IN_USE;
  return std::nullopt;
}

}  // namespace chipbench
