// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/identity.h"

#include <algorithm>

namespace chipbench {

namespace {

// Where the firmware version stands in the reply.
constexpr std::size_t kFirmwareAt = 13;

char Printable(char c) {
  return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E ? '?' : c;
}

}  // namespace

std::string Identity::firmwareText() const {
  return {Printable(firmware[0]), '.', Printable(firmware[1]), Printable(firmware[2])};
}

Identity decodeIdentity(const IdentityReply& reply) {
  Identity identity;
  // The last element of the reply is left out of the text.
  identity.text.assign(reply.begin(), reply.end() - 1);
  // Replacing comes before trimming, so a trailing zero byte becomes '?' and stays; only real
  // spaces are cut.
  std::ranges::transform(identity.text, identity.text.begin(), Printable);
  while (!identity.text.empty() && identity.text.back() == ' ') identity.text.pop_back();
  // Copied from the raw reply, not from the cleaned text, so accepted() judges the characters as
  // sent.
  std::copy_n(reply.begin() + kFirmwareAt, identity.firmware.size(), identity.firmware.begin());
  return identity;
}

}  // namespace chipbench
