// SPDX-License-Identifier: GPL-3.0-or-later
// The device calls every program relies on, behind one small interface: nine that a D2XX-style
// driver offers, and five for a diagnosis and for finding a device again.
// Every call returns a status (0 = success, anything else = failure) and devices are named
// by an opaque handle (0 = none). Callers tell apart an open the system's access rules refused
// (kAccessDenied), a device another program holds (kDeviceBusy), one left alone
// (kDeviceNotOpened) and a malformed USB setting (kBadSetting), so that each gets its advice.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "common/d2xx/usb_ids.h"

namespace d2xx {

using Status = std::uint32_t;
using Handle = std::uintptr_t;

inline constexpr Status kOk = 0;
inline constexpr Status kInvalidHandle = 1;
// Nothing at that place of the list or of the bus (yet).
inline constexpr Status kDeviceNotFound = 2;
// The device is in use elsewhere (its serial port is open in another program) or does not
// pass the serial filter: it is left alone, nothing is sent to it.
inline constexpr Status kDeviceNotOpened = 3;
inline constexpr Status kIoError = 4;
inline constexpr Status kNotSupported = 17;
// Not a D2XX code: the device is there, but this user may not open it.
inline constexpr Status kAccessDenied = 0x100;
// Not a D2XX code: the USB ID or serial setting in force is malformed; nothing is listed.
inline constexpr Status kBadSetting = 0x101;
// Not a D2XX code: another program holds the device (its interface is claimed elsewhere).
inline constexpr Status kDeviceBusy = 0x102;
inline constexpr Handle kNoHandle = 0;
inline constexpr std::uint32_t kPurgeRxTx = 3;

// What the bus tells about a listed device without claiming it or sending it anything.
struct DeviceInfo {
  std::string path;  // bus number and port path, "1-4.2": where to find it again
  UsbId id;
  std::string manufacturer;  // string descriptors; empty when the device gives none
  std::string product;
  std::string serial;
  std::string driver;     // the kernel driver bound to its interface; empty: none
  std::string tty;        // that driver's device node, "/dev/ttyUSB0"; empty: none
  bool ttyInUse = false;  // open in another process this user can see
  std::string skipped;    // why open() leaves it alone; empty: it may be opened
  std::string
      heldBy;  // the process holding its device node, "chipbench (PID 4242)"; empty: none seen
};

// One implementation of the calls: real FTDI devices or the emulated programmer.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Status createDeviceList(std::uint32_t& count) = 0;
  virtual Status open(std::uint32_t index, Handle& handle) = 0;
  virtual Status close(Handle handle) = 0;
  virtual Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) = 0;
  virtual Status purge(Handle handle, std::uint32_t mask) = 0;
  virtual Status write(Handle handle, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t& written) = 0;
  // Waits at most the read time-out in all; a time-out is status 0 with a short count.
  virtual Status read(Handle handle, std::uint8_t* data, std::uint32_t length,
                      std::uint32_t& got) = 0;
  virtual Status resetDevice(Handle handle) = 0;  // the device-level call
  virtual Status cyclePort(Handle handle) = 0;    // the port-level call

  // Beyond the nine: what a diagnosis and finding a device again after a port cycle need.
  // Facts about the device at that place of the last list.
  virtual Status describe(std::uint32_t /*index*/, DeviceInfo& /*info*/) { return kNotSupported; }
  // Where an open device sits on the bus (DeviceInfo::path).
  virtual Status location(Handle /*handle*/, std::string& /*path*/) { return kNotSupported; }
  // Opens the device at that bus place as the bus stands now; kDeviceNotFound when nothing
  // usable is there yet.
  virtual Status openLocation(std::string_view /*path*/, Handle& /*handle*/) {
    return kNotSupported;
  }
  // The bridge's latency timer as read back from it.
  virtual Status latencyTimer(Handle /*handle*/, std::uint8_t& /*ms*/) { return kNotSupported; }
  // Waits between polls of the bus; a simulated bus lets its modelled time pass instead.
  virtual void pause(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }
  // The clock read time-outs run on: wall time, or the modelled time of a simulated link, so
  // that a caller's deadlines pass as the device's time does.
  virtual std::chrono::steady_clock::time_point now() { return std::chrono::steady_clock::now(); }
};

// The backend in use: the one a program's entry or a test installed, real FTDI devices
// otherwise.
Backend& backend();

// Replaces the backend (tests, or a caller that chose one explicitly). Not thread-safe:
// call it before any device call is made.
void setBackend(std::unique_ptr<Backend> next);

// Counts the backends installed: a handle number of an earlier backend may come again, so
// whatever a caller keeps per handle is also keyed by this.
std::uint64_t backendGeneration();

inline Status createDeviceList(std::uint32_t& count) {
  return backend().createDeviceList(count);
}
inline Status open(std::uint32_t index, Handle& handle) {
  return backend().open(index, handle);
}
inline Status close(Handle handle) {
  return backend().close(handle);
}
inline Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) {
  return backend().setTimeouts(handle, readMs, writeMs);
}
inline Status purge(Handle handle, std::uint32_t mask) {
  return backend().purge(handle, mask);
}
inline Status write(Handle handle, const std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& written) {
  return backend().write(handle, data, length, written);
}
inline Status read(Handle handle, std::uint8_t* data, std::uint32_t length, std::uint32_t& got) {
  return backend().read(handle, data, length, got);
}
inline Status resetDevice(Handle handle) {
  return backend().resetDevice(handle);
}
inline Status cyclePort(Handle handle) {
  return backend().cyclePort(handle);
}
inline Status describe(std::uint32_t index, DeviceInfo& info) {
  return backend().describe(index, info);
}
inline Status location(Handle handle, std::string& path) {
  return backend().location(handle, path);
}
inline Status openLocation(std::string_view path, Handle& handle) {
  return backend().openLocation(path, handle);
}
inline Status latencyTimer(Handle handle, std::uint8_t& ms) {
  return backend().latencyTimer(handle, ms);
}
inline void pause(std::chrono::milliseconds duration) {
  backend().pause(duration);
}
inline std::chrono::steady_clock::time_point now() {
  return backend().now();
}

}  // namespace d2xx
