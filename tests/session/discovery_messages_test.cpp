// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chipbench/session/discovery_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"
#include "tests/support/scoped_environment.h"

namespace chipbench {
namespace {

// Checks the caption, text and box that ShowDiscoveryMessage hands to its callback, how an
// executable's path is sorted into an installation kind, and which access hint follows from that
// kind. Most tests go through show(), which sets the current language, builds an identity reply,
// captures the callback's arguments and sets the language back. The current language outlasts a
// test, so code that changes it has to restore it. Expected texts are either literals or joined
// from CatalogText in the same language.
struct Shown {
  std::string caption, text;
  BoxKind box = BoxKind::None;
};

// The firmware pointer must have at least three characters behind it, because exactly three are
// copied and no terminator is looked for.
Shown show(DiscoveryMessage message, Language language, const char* firmware = "139") {
  SetCurrentLanguage(language);
  IdentityReply reply{};
  // The version digits occupy bytes 13 to 15 of the reply; all the other bytes stay zero.
  std::copy_n(firmware, 3, reply.begin() + 13);
  // If the callback does not run, the result keeps empty strings and BoxKind::None, which no
  // expected outcome here matches.
  Shown shown;
  ShowDiscoveryMessage(message, reply,
                       [&](std::string_view caption, std::string_view text, BoxKind box) {
                         // The views are copied into strings because they need not outlive the
                         // callback.
                         shown = {std::string(caption), std::string(text), box};
                       });
  // Puts English back so that the next test does not start in this call's language.
  SetCurrentLanguage(Language{2});
  return shown;
}

TEST(DiscoveryMessages, EachOutcomeHasItsTextAndBox) {
  const Language english{2};
  const Shown none = show(DiscoveryMessage::NoProgrammer, english);
  EXPECT_EQ(none.caption, "Morva-7259 Flash Programmer");
  EXPECT_EQ(none.text, "No programmer - DEMO mode");
  EXPECT_EQ(none.box, BoxKind::Error);
  const Shown silent = show(DiscoveryMessage::NoResponse, english);
  EXPECT_EQ(silent.text,
            "Programmer does not respond - DEMO mode\n\nIf the programmer was busy when a program "
            "ended, unplug it and plug it in again.");
  EXPECT_EQ(silent.box, BoxKind::Error);
  const Shown firmware = show(DiscoveryMessage::Firmware, english, "240");
  EXPECT_EQ(firmware.box, BoxKind::Plain);
  // "240" is shown as 2.40: one digit before the point and two after. Only the part before the
  // first blank line is compared; without a blank line, find gives npos and substr yields the
  // whole text.
  EXPECT_EQ(firmware.text.substr(0, firmware.text.find("\n\n")),
            "Required firmware: 1.4x\nInstalled firmware: 2.40");
}

// A refused open keeps the message of a silent programmer and adds how to get access.
TEST(DiscoveryMessages, AccessDeniedAddsTheHintInEveryLanguage) {
  for (const Language language :
       {Language::Polish, Language::German, Language::English, Language::Croatian}) {
    const Shown denied = show(DiscoveryMessage::AccessDenied, language);
    // The expected text asks the catalogue for the language by name, while show() relies on the
    // current language, so a message in the wrong language fails here.
    EXPECT_EQ(denied.text, std::string(CatalogText(TextKey::MSG_NO_RESPONSE_OFFLINE, language)) +
                               "\n\n" +
                               std::string(CatalogText(TextKey::MSG_ACCESS_DENIED_HINT, language)));
    // This command is the one the build tree hint must contain, as the table of hints further down
    // also expects.
    EXPECT_NE(denied.text.find("sudo bash scripts/setup --udev"), std::string::npos);
    EXPECT_EQ(denied.box, BoxKind::Error);
  }
}

TEST(DiscoveryMessages, TheInstallationIsTheExecutablesFolder) {
  // In these rows a path is System only when the file lies directly in /usr/bin or /usr/local/bin.
  // A matching prefix is not enough: /usr/bin/x/chipbench and /usr/binaries/chipbench both count
  // as BuildTree, and so does an empty path.
  const struct {
    const char* executable;
    d2xx::Installation installation;
  } cases[] = {
      {"/usr/bin/chipbench", d2xx::Installation::System},
      {"/usr/local/bin/fwloader", d2xx::Installation::System},
      {"/home/ala/chipbench/build/default/chipbench/app/chipbench", d2xx::Installation::BuildTree},
      {"/home/ala/.local/bin/chipbench", d2xx::Installation::BuildTree},
      {"/usr/src/chipbench/build/release/chipbench/cli/chipbench-cli",
       d2xx::Installation::BuildTree},
      {"/usr/bin/x/chipbench", d2xx::Installation::BuildTree},
      {"/usr/binaries/chipbench", d2xx::Installation::BuildTree},
      {"", d2xx::Installation::BuildTree},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(d2xx::installationOf(c.executable), c.installation) << c.executable;
  }
  // This test runs from the build tree.
  EXPECT_EQ(d2xx::runningInstallation(), d2xx::Installation::BuildTree);
}

// The package put the udev rule in place, so its hint asks for no scripts/setup it does not ship.
TEST(DiscoveryMessages, TheAccessHintFitsHowTheProgramWasInstalled) {
  const struct {
    d2xx::Installation installation;
    const char* says;
    // Words the hint must not contain. The list is empty for the build tree, whose hint has to
    // name scripts/setup.
    std::vector<const char*> never;
  } cases[] = {
      {d2xx::Installation::System, "sudo usermod -aG plugdev $USER", {"scripts/setup", "cmake"}},
      {d2xx::Installation::BuildTree, "sudo bash scripts/setup --udev", {}},
  };
  for (const auto& c : cases) {
    for (const Language language :
         {Language::Polish, Language::German, Language::English, Language::Croatian}) {
      const std::string hint(CatalogText(AccessDeniedHintKey(c.installation), language));
      EXPECT_NE(hint.find(c.says), std::string::npos) << hint;
      for (const char* word : c.never) EXPECT_EQ(hint.find(word), std::string::npos) << hint;
    }
  }
}

// The setting's own error follows the catalogue text, which names both places it comes from.
TEST(DiscoveryMessages, AMalformedSettingIsNamedInEveryLanguage) {
  // show() passes no setting along, so the message has to pick the value up from the environment.
  // "0403" is malformed because it has no colon and no product ID.
  const testsupport::ScopedEnvironment ids{{"CHIPBENCH_USB_IDS", "0403"}};
  for (const Language language :
       {Language::Polish, Language::German, Language::English, Language::Croatian}) {
    const Shown bad = show(DiscoveryMessage::BadSetting, language);
    // The catalogue part is translated, but the error after the line break is the same English
    // text in all four languages.
    EXPECT_EQ(bad.text, std::string(CatalogText(TextKey::MSG_BAD_USB_SETTING, language)) +
                            "\nCHIPBENCH_USB_IDS: \"0403\" is not a list of VID:PID pairs of hex "
                            "digits separated by commas, like 0403:6001,1209:7259");
    EXPECT_NE(bad.text.find("usb-ids"), std::string::npos);
    EXPECT_EQ(bad.box, BoxKind::Error);
  }
  EXPECT_EQ(DiscoveryMessageKey(DiscoveryMessage::BadSetting), TextKey::MSG_BAD_USB_SETTING);
  // Not each outcome has a key, so callers must be ready for an empty optional.
  EXPECT_EQ(DiscoveryMessageKey(DiscoveryMessage::NoResponse), std::nullopt);
}

// In use is told apart from silent, with the program holding it when the system tells.
TEST(DiscoveryMessages, InUseNamesTheHolderInEveryLanguage) {
  for (const Language language :
       {Language::Polish, Language::German, Language::English, Language::Croatian}) {
    for (const std::string holder : {"", "chipbench-cli (PID 4242)"}) {
      SetCurrentLanguage(language);
      Shown shown;
      // Called directly, because show() has no parameter for the holder.
      ShowDiscoveryMessage(
          DiscoveryMessage::InUse, IdentityReply{},
          [&](std::string_view caption, std::string_view text, BoxKind box) {
            shown = {std::string(caption), std::string(text), box};
          },
          holder);
      SetCurrentLanguage(Language{2});
      const std::string said(CatalogText(TextKey::MSG_PROGRAMMER_IN_USE, language));
      // The full stop comes after the holder, so the catalogue text must not end with one. With a
      // holder the first line ends "...: chipbench-cli (PID 4242)."; with an empty one the colon
      // goes too.
      EXPECT_EQ(shown.text,
                said + (holder.empty() ? "" : ": " + holder) + ".\n" +
                    std::string(CatalogText(TextKey::MSG_PROGRAMMER_IN_USE_HINT, language)));
      EXPECT_EQ(shown.box, BoxKind::Error);
    }
  }
  EXPECT_EQ(CatalogText(TextKey::MSG_PROGRAMMER_IN_USE, Language::English),
            "The programmer is in use by another program");
  EXPECT_EQ(DiscoveryMessageKey(DiscoveryMessage::InUse), TextKey::MSG_PROGRAMMER_IN_USE);
}

TEST(DiscoveryMessages, FollowTheCurrentLanguage) {
  const Shown german = show(DiscoveryMessage::NoResponse, Language{1});
  // A literal instead of CatalogText, so a change to the German catalogue entry itself is noticed.
  EXPECT_EQ(german.text,
            "Programmiergerät antwortet nicht - DEMO Version\n\nWar das Programmiergerät "
            "beschäftigt, als ein Programm endete, stecke es ab und wieder an.");
}

}  // namespace
}  // namespace chipbench
