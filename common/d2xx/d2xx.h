// The nine device calls both programs rely on, behind one small interface.
// Every call returns a status (0 = success, anything else = failure) and devices are named
// by an opaque handle (0 = none). Callers interpret one failure only: an open the system's
// access rules refused, so that they can tell the user how to get access.
#pragma once

#include <cstdint>
#include <memory>

namespace d2xx {

using Status = std::uint32_t;
using Handle = std::uintptr_t;

inline constexpr Status kOk = 0;
inline constexpr Status kInvalidHandle = 1;
inline constexpr Status kIoError = 4;
// Not a D2XX code: the device is there, but this user may not open it.
inline constexpr Status kAccessDenied = 0x100;
inline constexpr Handle kNoHandle = 0;
inline constexpr std::uint32_t kPurgeRxTx = 3;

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
};

// The backend in use: the one a program's entry or a test installed, real FTDI devices
// otherwise.
Backend& backend();

// Replaces the backend (tests, or a caller that chose one explicitly). Not thread-safe:
// call it before any device call is made.
void setBackend(std::unique_ptr<Backend> next);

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

}  // namespace d2xx
