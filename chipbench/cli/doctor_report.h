// SPDX-License-Identifier: GPL-3.0-or-later
// What `chipbench-cli doctor` finds out about every listed USB device, apart from how it is
// printed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/link/transport.h"
#include "common/d2xx/d2xx.h"

namespace chipbench::cli {

// Identity requests timed on a programmer, and how many may go unanswered before it stops:
// each one costs the whole read time-out.
inline constexpr int kRoundTrips = 20;
inline constexpr int kRoundTripsLost = 3;

struct RoundTrip {
  double minMs = 0;
  double medianMs = 0;
  double maxMs = 0;
  int answered = 0;
};

enum class Access : std::uint8_t {
  NotTried,  // skipped: never opened
  Granted,
  Denied,  // the system's access rules refused the open
  InUse,   // another program holds the device (info.heldBy names it when the system tells)
  Failed,  // the open failed otherwise; see openStatus
};

struct DoctorDevice {
  d2xx::DeviceInfo info;
  bool described = false;  // the backend told the facts in `info`
  Access access = Access::NotTried;
  d2xx::Status openStatus = d2xx::kOk;
  bool programmer = false;  // answered with the programmer's identity
  std::string identity;     // the identity reply, printable, when it answered
  std::optional<std::string> firmware;
  bool firmwareUsable = false;
  std::optional<int> latencyMs;  // read back from the bridge
  int roundTripsAsked = 0;
  std::optional<RoundTrip> roundTrip;  // none when none was answered
};

struct DoctorReport {
  std::vector<d2xx::UsbId> usbIds;
  std::string usbIdsSource;
  std::string serialFilter;
  std::string settingError;  // a malformed setting, named
  std::string emulator;      // the MORVA_EMULATOR setting in use; empty: real USB
  d2xx::Status listStatus = d2xx::kOk;
  std::vector<DoctorDevice> devices;

  // A programmer answered with firmware this program can drive.
  [[nodiscard]] bool usable() const;
};

// The median of the sorted times (the mean of the middle two for an even count).
[[nodiscard]] RoundTrip SummariseRoundTrips(std::vector<double> millis);

// Lists the devices through the backend in use and asks each one that may be opened who it
// is. A device the backend says it skips is never opened. Every device opened is closed again.
[[nodiscard]] DoctorReport GatherDoctorReport(std::string emulator);

}  // namespace chipbench::cli
