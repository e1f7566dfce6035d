// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/fatal_error.h"

#include <span>
#include <string_view>
#include <tuple>

#include "fwloader/text_output.h"
#include "fwloader/texts.h"

namespace fwloader {
namespace {

// Picks the message lines for an error kind and ends a failed run with them. The handle is closed
// before anything is printed, so the device is not held open while the tool waits for Enter.
std::span<const std::string_view> LinesOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NoDevice:
      return text::kNoDevice;
    case ErrorKind::UsbPort:
      return text::kUsbError;
    case ErrorKind::NoResponse:
      return text::kLinkError;
    case ErrorKind::VerifyFailed:
      return text::kVerifyError;
  }
  // Reached only by a value that is none of the enumerators, as the switch has no default.
  return text::kLinkError;
}

}  // namespace

int ReportFatalError(ErrorKind kind, d2xx::Handle handle, Console& console,
                     std::span<const std::string_view> hint) {
  if (handle != d2xx::kNoHandle) std::ignore = d2xx::close(handle);
  PrintLines(console.out, LinesOf(kind));
  PrintLines(console.out, hint);
  WaitForKey(console);
  return kExitFailure;
}

}  // namespace fwloader
