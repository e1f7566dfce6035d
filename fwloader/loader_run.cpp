// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/loader_run.h"

#include <span>
#include <string_view>
#include <thread>
#include <tuple>

#include "chipbench/settings/usb_settings.h"
#include "common/d2xx/d2xx.h"
#include "common/d2xx/installation.h"
#include "fwloader/bootloader_protocol.h"
#include "fwloader/fatal_error.h"
#include "fwloader/image_programming.h"
#include "fwloader/image_validation.h"
#include "fwloader/percent_display.h"
#include "fwloader/text_output.h"
#include "fwloader/texts.h"

namespace fwloader {
namespace {

// Every device gets the opening sequence; the last one that answers is used.
d2xx::Handle ChooseDevice(std::uint32_t count, bool& accessDenied) {
  // A count of 0 arrives here when listing failed; index 0 is still tried, and the open itself
  // decides.
  if (count <= 1) return OpenBootLoader(0, accessDenied);
  d2xx::Handle chosen = d2xx::kNoHandle;
  // The flag is only ever set, so one refused device is remembered through the later tries.
  for (std::uint32_t index = 0; index < count; ++index) {
    const d2xx::Handle handle = OpenBootLoader(index, accessDenied);
    if (handle == d2xx::kNoHandle) continue;
    // A boot loader passed over is not used again, so its handle is not kept open.
    if (chosen != d2xx::kNoHandle) std::ignore = d2xx::close(chosen);
    chosen = handle;
  }
  return chosen;
}

void PrintLabel(Console& console, std::string_view label) {
  // The label has no line end, so it is flushed to be visible while the slow step runs.
  console.out << label << std::flush;
}

}  // namespace

int RunLoader(const FirmwareImage& image, Console& console, std::chrono::milliseconds leavePause,
              ImageUse use) {
  PrintLines(console.out, text::kBanner);
  // ProgramImage checks neither checksums nor the flash range, so this must pass before the erase.
  if (!ValidateImage(image, console.out)) {
    WaitForKey(console);
    return kExitFailure;
  }

  std::uint32_t count = 0;
  const d2xx::Status listing = d2xx::createDeviceList(count);
  // Only a bad setting stops here, with its own error text as the hint; other listing failures go
  // on to an open attempt.
  if (listing == d2xx::kBadSetting) {
    const std::string_view hint[] = {text::kBadSetting, chipbench::UsbSettingsInForce().error};
    return ReportFatalError(ErrorKind::UsbPort, d2xx::kNoHandle, console, hint);
  }
  // Stands before ChooseDevice because opening a boot loader already cycles the device's port.
  // This exit does not wait for Enter.
  if (use == ImageUse::EmulatedOnly) {
    PrintLines(console.out, text::kSampleImageOnly);
    return kExitFailure;
  }
  const bool listed = listing == d2xx::kOk;
  // An empty list means no device only if listing worked. After a failed listing, a failed open is
  // reported as a USB error instead.
  if (listed && count == 0) return ReportFatalError(ErrorKind::NoDevice, d2xx::kNoHandle, console);
  bool accessDenied = false;
  const d2xx::Handle handle = ChooseDevice(listed ? count : 0, accessDenied);
  if (handle == d2xx::kNoHandle) {
    // Stays empty, printing nothing more, unless some open was refused access.
    std::span<const std::string_view> hint;
    if (accessDenied) hint = text::AccessDeniedHint(d2xx::runningInstallation());
    return ReportFatalError(ErrorKind::UsbPort, handle, console, hint);
  }

  PrintLabel(console, text::kEraseLabel);
  // Once the flash is erased, a failure in programming leaves the device without complete
  // firmware. Each failure report below also closes the handle.
  if (!EraseFlash(handle)) {
    PrintLine(console.out, text::kEraseStop);
    return ReportFatalError(ErrorKind::NoResponse, handle, console);
  }
  PrintLine(console.out, text::kEraseOk);

  PrintLabel(console, text::kProgramLabel);
  // The label must be out before ProgramImage calls begin(), which saves the cursor position right
  // behind it.
  PercentDisplay display(console.out, console.terminal);
  if (!ProgramImage(handle, image, display)) {
    PrintLine(console.out, text::kProgramStop);
    return ReportFatalError(ErrorKind::NoResponse, handle, console);
  }
  console.out << '\n';

  PrintLabel(console, text::kVerifyLabel);
  // A missing reply is a link error, while a reply with another byte is a verification error.
  switch (VerifyFlash(handle, image.verificationByte)) {
    case VerifyResult::LinkFailure:
      PrintLine(console.out, text::kVerifyLinkStop);
      return ReportFatalError(ErrorKind::NoResponse, handle, console);
    case VerifyResult::Differs:
      PrintLine(console.out, text::kVerifyMismatchStop);
      return ReportFatalError(ErrorKind::VerifyFailed, handle, console);
    case VerifyResult::Equal:
      PrintLine(console.out, text::kVerifyOk);
      break;
  }

  if (!LeaveBootLoader(handle)) return ReportFatalError(ErrorKind::UsbPort, handle, console);
  // The results of the port cycle and the reset do not affect the outcome; only the leave command
  // and the close can still fail the run.
  std::ignore = d2xx::cyclePort(handle);
  std::this_thread::sleep_for(leavePause);
  std::ignore = d2xx::resetDevice(handle);
  if (d2xx::close(handle) != d2xx::kOk) {
    // The handle has been given to close() already, so none is passed on to be closed twice.
    return ReportFatalError(ErrorKind::UsbPort, d2xx::kNoHandle, console);
  }

  PrintLine(console.out, text::kFarewell);
  WaitForKey(console);
  return kExitSuccess;
}

}  // namespace fwloader
