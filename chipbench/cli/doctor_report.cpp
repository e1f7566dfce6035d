// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/doctor_report.h"

#include <algorithm>
#include <chrono>
#include <tuple>
#include <utility>

#include "chipbench/link/discovery.h"
#include "chipbench/link/identity.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/settings/usb_settings.h"

namespace chipbench::cli {

namespace {

// The identity, the latency timer and the round trips of a device that answered as the
// programmer.
void AskProgrammer(d2xx::Handle handle, DoctorDevice& device) {
  std::uint8_t latency = 0;
  if (d2xx::latencyTimer(handle, latency) == d2xx::kOk) device.latencyMs = latency;
  std::vector<double> millis;
  int lost = 0;
  for (; device.roundTripsAsked < kRoundTrips && lost < kRoundTripsLost; ++device.roundTripsAsked) {
    IdentityReply reply{};
    const auto start = std::chrono::steady_clock::now();
    const bool answered = queryIdentity(handle, reply) == kResultOk;
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!answered) {
      lost++;
      continue;
    }
    millis.push_back(took.count());
    if (device.identity.empty()) {
      const Identity identity = decodeIdentity(reply);
      device.identity = identity.text;
      device.firmware = identity.firmwareText();
      device.firmwareUsable = identity.accepted();
    }
  }
  if (!millis.empty()) device.roundTrip = SummariseRoundTrips(std::move(millis));
}

DoctorDevice Examine(std::uint32_t index) {
  DoctorDevice device;
  device.described = d2xx::describe(index, device.info) == d2xx::kOk;
  // Opening would take the device from its driver and the program that uses it.
  if (!device.info.skipped.empty()) return device;
  d2xx::Handle handle = d2xx::kNoHandle;
  device.openStatus = openProgrammer(index, handle);
  switch (device.openStatus) {
    case d2xx::kOk:
      device.access = Access::Granted;
      break;
    case d2xx::kAccessDenied:
      device.access = Access::Denied;
      break;
    case d2xx::kDeviceBusy:
      device.access = Access::InUse;
      break;
    case d2xx::kDeviceNotOpened:
      // The backend found it in use, or not the device CHIPBENCH_USB_SERIAL asks for.
      device.info.skipped = "left alone when opened (in use, or not the serial asked for)";
      break;
    default:
      device.access = Access::Failed;
      break;
  }
  if (handle == d2xx::kNoHandle) return device;
  device.programmer = true;
  AskProgrammer(handle, device);
  std::ignore = d2xx::close(handle);
  return device;
}

}  // namespace

bool DoctorReport::usable() const {
  return std::ranges::any_of(devices, [](const DoctorDevice& device) {
    return device.programmer && device.firmwareUsable;
  });
}

RoundTrip SummariseRoundTrips(std::vector<double> millis) {
  RoundTrip trip;
  if (millis.empty()) return trip;
  std::ranges::sort(millis);
  const std::size_t middle = millis.size() / 2;
  trip.minMs = millis.front();
  trip.maxMs = millis.back();
  trip.medianMs =
      millis.size() % 2 == 1 ? millis[middle] : (millis[middle - 1] + millis[middle]) / 2;
  trip.answered = static_cast<int>(millis.size());
  return trip;
}

DoctorReport GatherDoctorReport(std::string emulator) {
  DoctorReport report;
  const d2xx::UsbSettings& settings = UsbSettingsInForce();
  report.usbIds = settings.ids;
  report.usbIdsSource = settings.idsSource;
  report.serialFilter = settings.serial;
  report.settingError = settings.error;
  report.emulator = std::move(emulator);
  std::uint32_t count = 0;
  report.listStatus = d2xx::createDeviceList(count);
  if (report.listStatus != d2xx::kOk) return report;
  for (std::uint32_t index = 0; index < count; ++index) report.devices.push_back(Examine(index));
  return report;
}

}  // namespace chipbench::cli
