// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/doctor_render.h"

#include <cmath>
#include <cstdio>

#include "chipbench/cli/json_text.h"
#include "chipbench/texts/program_version.h"

namespace chipbench::cli {

namespace {

std::string Hex4(std::uint16_t value) {
  char text[5];
  std::snprintf(text, sizeof text, "%04x", unsigned{value});
  return text;
}

std::string IdText(const d2xx::UsbId& id) {
  return Hex4(id.vendor) + ":" + Hex4(id.product);
}

// Milliseconds to the microsecond: finer digits are scheduling noise.
double Rounded(double ms) {
  return std::round(ms * 1000) / 1000;
}

std::string Millis(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", ms);
  return text;
}

Json TextOrNull(const std::string& text) {
  return text.empty() ? Json() : Json(text);
}

const char* AccessName(Access access) {
  switch (access) {
    case Access::Granted:
      return "granted";
    case Access::Denied:
      return "denied";
    case Access::InUse:
      return "in-use";
    case Access::Failed:
      return "failed";
    case Access::NotTried:
      break;
  }
  return nullptr;
}

Json DeviceJson(const DoctorDevice& device) {
  const d2xx::DeviceInfo& info = device.info;
  Json json;
  json["path"] = TextOrNull(info.path);
  json["vid"] = device.described ? Json(Hex4(info.id.vendor)) : Json();
  json["pid"] = device.described ? Json(Hex4(info.id.product)) : Json();
  json["manufacturer"] = TextOrNull(info.manufacturer);
  json["product"] = TextOrNull(info.product);
  json["serial"] = TextOrNull(info.serial);
  json["driver"] = TextOrNull(info.driver);
  json["tty"] = TextOrNull(info.tty);
  json["tty_in_use"] = info.ttyInUse;
  const char* access = AccessName(device.access);
  json["access"] = access == nullptr ? Json() : Json(access);
  json["access_hint"] =
      device.access == Access::Denied ? Json(AccessHint(d2xx::runningInstallation())) : Json();
  json["open_status"] = device.access == Access::Failed ? Json(device.openStatus) : Json();
  json["held_by"] = TextOrNull(info.heldBy);
  json["skipped"] = TextOrNull(info.skipped);
  json["programmer"] = device.programmer;
  json["identity"] = TextOrNull(device.identity);
  json["firmware"] = device.firmware ? Json(*device.firmware) : Json();
  json["firmware_usable"] = device.firmware ? Json(device.firmwareUsable) : Json();
  json["latency_ms"] = device.latencyMs ? Json(*device.latencyMs) : Json();
  if (device.roundTrip) {
    const RoundTrip& trip = *device.roundTrip;
    json["round_trip_ms"] = {{"min", Rounded(trip.minMs)},
                             {"median", Rounded(trip.medianMs)},
                             {"max", Rounded(trip.maxMs)},
                             {"answered", trip.answered},
                             {"asked", device.roundTripsAsked}};
  } else {
    json["round_trip_ms"] = nullptr;
  }
  return json;
}

void DeviceText(const DoctorDevice& device, std::string& out) {
  const d2xx::DeviceInfo& info = device.info;
  if (device.described) {
    out += info.path + "  " + IdText(info.id) + "  " +
           (info.manufacturer.empty() ? "-" : info.manufacturer) + " / " +
           (info.product.empty() ? "-" : info.product) + "  serial " +
           (info.serial.empty() ? "-" : info.serial) + "\n";
    out += "  driver:     " + (info.driver.empty() ? "none" : info.driver);
    if (!info.tty.empty()) {
      out += ", " + info.tty + (info.ttyInUse ? " (open in another program)" : " (not in use)");
    }
    out += "\n";
  } else {
    out += "(the bus gave no facts about this device)\n";
  }
  if (!info.skipped.empty()) {
    out += "  skipped:    " + info.skipped + "; nothing was sent to it\n";
    return;
  }
  switch (device.access) {
    case Access::Granted:
      out += "  access:     granted\n";
      break;
    case Access::Denied:
      out += "  access:     denied\n";
      for (std::string_view rest = AccessHint(d2xx::runningInstallation()); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        out += "              " + std::string(rest.substr(0, end)) + "\n";
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
      }
      return;
    case Access::InUse:
      out += "  access:     the programmer is in use by another program" +
             (info.heldBy.empty() ? std::string() : ": " + info.heldBy) +
             "\n              close it or let it finish, then try again\n";
      return;
    case Access::Failed:
      out += "  access:     the open failed (status " + std::to_string(device.openStatus) + ")\n";
      return;
    case Access::NotTried:
      return;
  }
  if (!device.programmer) {
    out += "  programmer: no (did not answer as the programmer)\n";
    return;
  }
  out += "  programmer: yes, \"" + device.identity + "\"\n";
  if (device.firmware) {
    out += "  firmware:   " + *device.firmware +
           (device.firmwareUsable
                ? "\n"
                : " (this program needs " + std::string(kRequiredFirmwareText) + ")\n");
  }
  out += "  latency:    " +
         (device.latencyMs ? std::to_string(*device.latencyMs) + " ms" : "not read back") + "\n";
  if (device.roundTrip) {
    const RoundTrip& trip = *device.roundTrip;
    out += "  round trip: min " + Millis(trip.minMs) + ", median " + Millis(trip.medianMs) +
           ", max " + Millis(trip.maxMs) + " (" + std::to_string(trip.answered) + " of " +
           std::to_string(device.roundTripsAsked) + " identity requests answered)\n";
  } else {
    out += "  round trip: none of " + std::to_string(device.roundTripsAsked) +
           " identity requests was answered\n";
  }
}

}  // namespace

std::string_view AccessHint(d2xx::Installation installation) {
  if (installation == d2xx::Installation::System) {
    return "This user may not open the device.\n"
           "At the computer's seat: unplug it and plug it in again.\n"
           "Over SSH or without a seat: sudo usermod -aG plugdev $USER, then log in again.";
  }
  return "This user may not open the device.\n"
         "At the computer's seat: sudo bash scripts/setup --udev, then unplug and replug it.\n"
         "Over SSH or without a seat: sudo usermod -aG plugdev $USER, then log in again.";
}

std::string DoctorText(const DoctorReport& report) {
  std::string out = "USB IDs:    ";
  for (std::size_t at = 0; at < report.usbIds.size(); ++at) {
    out += (at == 0 ? "" : ", ") + IdText(report.usbIds[at]);
  }
  if (report.usbIds.empty()) out += "none";
  out += " (from " + (report.usbIdsSource.empty() ? "?" : report.usbIdsSource) + ")\n";
  out += "Serial:     " +
         (report.serialFilter.empty() ? "any" : report.serialFilter + " (CHIPBENCH_USB_SERIAL)") +
         "\n";
  if (!report.emulator.empty()) out += "Emulator:   MORVA_EMULATOR=" + report.emulator + "\n";
  if (!report.settingError.empty()) out += "Setting:    " + report.settingError + "\n";
  if (report.listStatus == d2xx::kBadSetting) {
    out += "Devices:    none listed while the setting is malformed\n";
  } else if (report.listStatus != d2xx::kOk) {
    out += "The device list failed (status " + std::to_string(report.listStatus) + ").\n";
  } else {
    out += "Devices:    " + std::to_string(report.devices.size()) + "\n";
  }
  for (const DoctorDevice& device : report.devices) {
    out += "\n";
    DeviceText(device, out);
  }
  out += report.usable() ? "\nA usable programmer was found.\n"
                         : "\nNo usable programmer was found.\n";
  return out;
}

std::string DoctorJson(const DoctorReport& report, int exitCode) {
  Json json;
  json["command"] = "doctor";
  json["usb_ids"] = Json::array();
  for (const d2xx::UsbId& id : report.usbIds) json["usb_ids"].push_back(IdText(id));
  json["usb_ids_source"] = TextOrNull(report.usbIdsSource);
  json["serial_filter"] = TextOrNull(report.serialFilter);
  json["setting_error"] = TextOrNull(report.settingError);
  json["emulator"] = TextOrNull(report.emulator);
  json["list_status"] = report.listStatus;
  json["devices"] = Json::array();
  for (const DoctorDevice& device : report.devices) json["devices"].push_back(DeviceJson(device));
  json["usable"] = report.usable();
  json["exit_code"] = exitCode;
  // Strings from a device's descriptors need not be UTF-8.
  return JsonText(json);
}

}  // namespace chipbench::cli
