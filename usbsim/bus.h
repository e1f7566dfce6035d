// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated USB bus of FT245R bridges behind the libusb API, in modelled time. While a Bus
// exists, every libusb call of the program (libftdi's included) goes to it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "emulator/device.h"
#include "usbsim/ft245r.h"
#include "usbsim/libusb_api.h"

namespace usbsim {

inline constexpr std::uint16_t kFtdiVendor = 0x0403;
inline constexpr std::uint16_t kFt245rProduct = 0x6001;

struct PortSpec {
  std::uint16_t vendor = kFtdiVendor;
  std::uint16_t product = kFt245rProduct;
  std::unique_ptr<emu::Device> device;  // on the FIFO side; nothing: an adapter with no peer
  BridgeSettings bridge;
  bool serialDriverBound = true;  // the kernel's serial driver holds the interface
  bool accessDenied = false;      // the device node's permissions refuse this user
  bool claimedElsewhere = false;  // another program holds its interface: a claim fails busy
  bool wedged = false;            // no transfer ever completes
  bool latencyIgnored = false;    // a clone that takes the latency request and keeps its own
  // Where it sits: bus number and port path ("1-4.2" is bus 1, ports {4, 2}); no ports: the
  // next free root port.
  std::uint8_t busNumber = 1;
  std::vector<std::uint8_t> portPath;
  std::string manufacturer = "FTDI";
  std::string productName = "FT245R USB FIFO";
  std::string serial = "A5XK3RJT";
  // A bus reset keeps the device (same address, its descriptors unchanged: what Linux does)
  // unless it comes back as a new device. The new one is listed reattachDelayMs of modelled
  // time after the reset, ahead of the devices listed before it as libusb on Linux lists them;
  // the old one stays listed, dead, for deadForMs after the reset.
  bool reenumeratesOnReset = false;
  std::uint32_t reattachDelayMs = 0;
  std::uint32_t deadForMs = 0;
  std::optional<std::uint64_t> unplugAfter;  // data bytes to the host before it is pulled
};

// What a port went through, for tests.
struct PortState {
  bool plugged = true;
  bool serialDriverBound = false;
  std::uint32_t opens = 0;
  std::uint32_t closes = 0;
  std::uint8_t latencyMs = 0;
  std::uint8_t bitMode = 0;
  std::size_t largestIn = 0;       // the largest bulk IN transfer asked for
  std::uint32_t endlessWaits = 0;  // transfers with no time-out on a port that never answers
  std::uint64_t delivered = 0;     // data bytes sent to the host
  std::uint32_t resets = 0;        // bus resets of the port
  std::uint32_t haltsCleared = 0;  // clear-halt requests for a stalled endpoint
  // The shortest time-out a bulk IN transfer was given; 0: none was asked for yet.
  unsigned int shortestInTimeoutMs = 0;
};

class Bus final : public LibusbApi {
 public:
  Bus();
  ~Bus() override;
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  std::size_t plug(PortSpec spec);
  void unplug(std::size_t port);
  // From now on the port answers no transfer.
  void wedge(std::size_t port);
  // The endpoint stalls: every transfer on it fails until the host clears the halt.
  void stall(std::size_t port, unsigned char endpoint);
  // Sets the bridge's latency timer as another program would have left it.
  void forceLatency(std::size_t port, std::uint8_t ms);
  [[nodiscard]] PortState state(std::size_t port) const;
  // The device on a port's FIFO side; use only while no other thread uses the bus.
  [[nodiscard]] emu::Device* device(std::size_t port);
  // Modelled time since the bus was made.
  [[nodiscard]] Time now() const;
  // Lets modelled time pass, as a host that sleeps.
  void pass(std::chrono::milliseconds duration);
  // libusb contexts made and not yet exited.
  [[nodiscard]] std::size_t liveContexts() const;
  // The same, as a clock a backend can take.
  [[nodiscard]] std::chrono::steady_clock::time_point clock() const;
  // Calls that real libusb would have crashed on or reported, in order.
  [[nodiscard]] std::vector<std::string> misuses() const;

  int init(libusb_context** context) override;
  void exit(libusb_context* context) override;
  ssize_t getDeviceList(libusb_context* context, libusb_device*** list) override;
  void freeDeviceList(libusb_device** list, int unrefDevices) override;
  libusb_device* refDevice(libusb_device* device) override;
  void unrefDevice(libusb_device* device) override;
  int deviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override;
  int configDescriptor(libusb_device* device, std::uint8_t index,
                       libusb_config_descriptor** config) override;
  void freeConfigDescriptor(libusb_config_descriptor* config) override;
  std::uint8_t busNumber(libusb_device* device) override;
  std::uint8_t deviceAddress(libusb_device* device) override;
  int portNumbers(libusb_device* device, std::uint8_t* numbers, int length) override;
  int open(libusb_device* device, libusb_device_handle** handle) override;
  void close(libusb_device_handle* handle) override;
  int getConfiguration(libusb_device_handle* handle, int* configuration) override;
  int setConfiguration(libusb_device_handle* handle, int configuration) override;
  int claimInterface(libusb_device_handle* handle, int interface) override;
  int releaseInterface(libusb_device_handle* handle, int interface) override;
  int detachKernelDriver(libusb_device_handle* handle, int interface) override;
  int setAutoDetachKernelDriver(libusb_device_handle* handle, int enable) override;
  int kernelDriverActive(libusb_device_handle* handle, int interface) override;
  int attachKernelDriver(libusb_device_handle* handle, int interface) override;
  int resetDevice(libusb_device_handle* handle) override;
  int stringDescriptorAscii(libusb_device_handle* handle, std::uint8_t index, unsigned char* data,
                            int length) override;
  int controlTransfer(libusb_device_handle* handle, std::uint8_t requestType, std::uint8_t request,
                      std::uint16_t value, std::uint16_t index, unsigned char* data,
                      std::uint16_t length, unsigned int timeoutMs) override;
  int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                   int length, int* transferred, unsigned int timeoutMs) override;
  int clearHalt(libusb_device_handle* handle, unsigned char endpoint) override;
  void unsupported(const char* call) override;

 private:
  struct Port {
    PortSpec spec;
    std::unique_ptr<Ft245r> bridge;
    PortState state;
    std::uint32_t generation = 0;  // a new one after re-enumeration
    bool claimed = false;
    std::unordered_set<unsigned char> halted;  // stalled endpoints
    std::uint8_t address = 0;
    Time listedFrom{};           // when the current device shows up in the list
    std::uint64_t listedAs = 0;  // the order it showed up in; later ones come first
    Time deadUntil{};            // the device before it is listed, dead, until then
    std::uint64_t deadListedAs = 0;
  };
  struct Context {
    bool alive = true;
  };
  struct DeviceRef {
    Context* context = nullptr;  // cleared when its context exits, as libusb does
    std::size_t port = 0;
    std::uint32_t generation = 0;
    int refs = 0;
    std::uint8_t address = 0;
  };
  struct Handle {
    DeviceRef* device = nullptr;
    bool open = true;
    bool autoDetach = false;
    bool claimed = false;
    bool reattach = false;  // the serial driver was detached on claiming
  };

  void misuse(std::string what);
  DeviceRef* deviceRef(libusb_device* device, const char* call);
  Handle* handleFor(libusb_device_handle* handle, const char* call);
  // The port behind a usable handle; nothing when it is gone.
  Port* livePort(const Handle& handle);
  // A transfer on a port that never answers: it ends at its time-out, if it has one.
  int wedgedTransfer(Port& port, unsigned int timeoutMs);
  // A bus reset: the bridge back to its power-up state, and the device kept or re-enumerated.
  int busReset(Port& port, Handle& handle);
  int vendorRequest(Port& port, std::uint8_t request, std::uint16_t value, unsigned char* data,
                    std::uint16_t length);

  mutable std::mutex mutex_;
  Time now_{};
  std::vector<Port> ports_;
  std::vector<std::unique_ptr<Context>> contexts_;
  std::vector<std::unique_ptr<DeviceRef>> devices_;
  std::vector<std::unique_ptr<Handle>> handles_;
  std::unordered_set<const void*> configs_;
  std::vector<std::string> misuses_;
  std::uint64_t listings_ = 0;
  std::uint8_t nextAddress_ = 2;
};

}  // namespace usbsim
