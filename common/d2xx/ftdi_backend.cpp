// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/ftdi_backend.h"

#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "common/d2xx/serial_port_users.h"

namespace d2xx {
namespace {

// Purge, latency, bit mode and reset are answered at once by a working bridge; a wedged one
// must not hold the caller for ever.
constexpr int kControlTimeoutMs = 1000;
// A time-out of 0 asks for no limit; a programmer that stopped reading or answering must still
// end the call some time.
constexpr unsigned int kUnboundedMs = 10000;
// The last transfer of a read gets at least this: a shorter one can end before an xHCI
// controller has even scheduled it.
constexpr std::int64_t kShortestTransferMs = 50;
// libusb's largest bulk buffer on Linux: 256 packets, so a transfer keeps the bus busy for a
// long stretch of a download.
constexpr int kTransferSize = 16384;
// The bridge holds back a partial packet until its latency timer runs out: 1 ms if it takes
// that, else 2 ms.
constexpr unsigned char kLatenciesMs[] = {1, 2};
// No read time-out is set before the caller sets one; fwloader's third opening relies on the
// one set on its second, so a device's time-out outlives its handle.
constexpr std::uint32_t kDefaultReadTimeoutMs = 2000;
// libusb's bound on a port path (USB 3 allows 7 tiers).
constexpr int kMaxPortDepth = 7;

struct Device {
  std::mutex mutex;  // one call at a time on a handle
  ftdi_context* ftdi = nullptr;
  std::string path;
  std::uint32_t readTimeoutMs = kDefaultReadTimeoutMs;
  unsigned int writeTimeoutMs = kUnboundedMs;
  std::vector<std::uint8_t> transfer = std::vector<std::uint8_t>(kTransferSize);
  std::vector<std::uint8_t> received;  // arrived, not yet handed to a reader
  std::size_t receivedHead = 0;
  bool reenumerated = false;  // a bus reset made it a new device: this handle is dead
  bool closed = false;        // a call that waited for the mutex finds nothing to use

  ~Device() {
    if (ftdi == nullptr) return;
    ftdi->usb_ctx = nullptr;  // the backend's, not ours to end
    ftdi_free(ftdi);
  }

  void dropReceived() {
    received.clear();
    receivedHead = 0;
  }

  std::uint32_t takeReceived(std::uint8_t* data, std::uint32_t length) {
    const auto count =
        static_cast<std::uint32_t>(std::min<std::size_t>(length, received.size() - receivedHead));
    if (count > 0) std::memcpy(data, received.data() + receivedHead, count);
    receivedHead += count;
    if (receivedHead == received.size()) dropReceived();
    return count;
  }

  // Hands out the data of `length` bytes of packets, each headed by two status bytes; what
  // the reader has no room for waits for the next read.
  std::uint32_t unpack(std::size_t length, std::uint8_t* data, std::uint32_t room) {
    const auto packet = static_cast<std::size_t>(std::max(ftdi->max_packet_size, 3U));
    std::uint32_t given = 0;
    for (std::size_t at = 0; at < length; at += packet) {
      const std::size_t end = std::min(at + packet, length);
      if (end - at <= 2) continue;
      const std::uint8_t* payload = transfer.data() + at + 2;
      const std::size_t count = end - at - 2;
      const auto direct = static_cast<std::uint32_t>(std::min<std::size_t>(count, room - given));
      std::memcpy(data + given, payload, direct);
      given += direct;
      received.insert(received.end(), payload + direct, payload + count);
    }
    return given;
  }
};

// A listed device and where it sits.
struct Listed {
  libusb_device* device = nullptr;
  std::string path;
  UsbId id;
};

std::string busPath(libusb_device* device) {
  std::uint8_t ports[kMaxPortDepth]{};
  const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
  std::string path = std::to_string(libusb_get_bus_number(device));
  for (int i = 0; i < depth; ++i) path += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return path;
}

// "1-10" after "1-9", "1-4.2" after "1-4".
std::vector<int> pathNumbers(const std::string& path) {
  std::vector<int> numbers{0};
  for (const char c : path) {
    if (c == '-' || c == '.') {
      numbers.push_back(0);
    } else {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

std::string stringDescriptor(libusb_device_handle* handle, std::uint8_t index) {
  if (index == 0) return {};
  unsigned char text[256]{};
  const int length = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
  return length > 0 ? std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(length))
                    : std::string();
}

Status openStatus(int libusbError) {
  switch (libusbError) {
    case LIBUSB_ERROR_ACCESS:
      return kAccessDenied;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
      return kDeviceNotFound;
    default:
      return kIoError;
  }
}

bool accessRefused(libusb_device* device, int openResult) {
  // libftdi's own word for a refused detach.
  if (openResult == -8) return true;
  // libftdi folds every failed libusb_open into -4; ask libusb what it was.
  if (openResult != -4) return false;
  libusb_device_handle* probe = nullptr;
  const int rc = libusb_open(device, &probe);
  if (rc == LIBUSB_SUCCESS) libusb_close(probe);
  return rc == LIBUSB_ERROR_ACCESS;
}

// libftdi's open gives up on a failed reset or baud rate after it claimed the interface, and
// closes without releasing it: the serial driver would stay detached until the next replug.
void reattachSerialDriver(libusb_device* device) {
  libusb_device_handle* handle = nullptr;
  if (libusb_open(device, &handle) != LIBUSB_SUCCESS) return;
  std::ignore = libusb_attach_kernel_driver(handle, 0);
  libusb_close(handle);
}

// What the bridge needs after an open or a bus reset: out of any bit-bang mode, and a short
// latency timer, read back because some clones take the request and keep their own.
bool configure(ftdi_context* ftdi) {
  if (ftdi_set_bitmode(ftdi, 0, BITMODE_RESET) < 0) return false;
  return std::any_of(std::begin(kLatenciesMs), std::end(kLatenciesMs), [ftdi](unsigned char ms) {
    unsigned char set = 0;
    return ftdi_set_latency_timer(ftdi, ms) == 0 && ftdi_get_latency_timer(ftdi, &set) == 0 &&
           set == ms;
  });
}

// Gives the interface back (and with it the serial driver, if opening took it) and closes. A
// device that is gone has nothing to give back, and that is no failure.
bool closeUsb(Device& device) {
  ftdi_context* ftdi = device.ftdi;
  if (ftdi->usb_dev == nullptr) return true;
  const int rc = device.reenumerated ? LIBUSB_SUCCESS
                                     : libusb_release_interface(ftdi->usb_dev, ftdi->interface);
  libusb_close(ftdi->usb_dev);
  ftdi->usb_dev = nullptr;
  return rc == LIBUSB_SUCCESS || rc == LIBUSB_ERROR_NO_DEVICE;
}

// A stalled endpoint fails every later transfer until the host clears the halt; this call
// fails, the next one finds the pipe working again.
void clearHalt(Device& device, int endpoint) {
  std::ignore = libusb_clear_halt(device.ftdi->usb_dev, static_cast<unsigned char>(endpoint));
}

UsbSettings settingsFrom(const FtdiOptions& options) {
  UsbSettings settings = options.settings ? *options.settings
                         : options.ids    ? UsbSettings{}
                                          : handedUsbSettings();
  if (options.ids) {
    settings.ids = *options.ids;
    settings.error.clear();
  }
  return settings;
}

class FtdiBackend final : public Backend {
 public:
  explicit FtdiBackend(FtdiOptions options)
      : options_(std::move(options)), settings_(settingsFrom(options_)) {}

  ~FtdiBackend() override {
    for (auto& [handle, device] : open_) std::ignore = closeUsb(*device);
    open_.clear();
    releaseList();
    if (usb_ != nullptr) libusb_exit(usb_);
  }

  FtdiBackend(const FtdiBackend&) = delete;
  FtdiBackend& operator=(const FtdiBackend&) = delete;

  Status createDeviceList(std::uint32_t& count) override {
    count = 0;
    if (!settings_.error.empty()) return kBadSetting;
    std::lock_guard lock(mutex_);
    if (!relist()) return kIoError;
    count = static_cast<std::uint32_t>(listed_.size());
    return kOk;
  }

  // Opens the device at that place in the list as the bus stands now, as D2XX does.
  Status open(std::uint32_t index, Handle& handle) override {
    return openFound(
        [index](const std::vector<Listed>& listed) {
          return index < listed.size() ? listed.begin() + index : listed.end();
        },
        handle);
  }

  Status openLocation(std::string_view path, Handle& handle) override {
    return openFound(
        [path](const std::vector<Listed>& listed) {
          return std::find_if(listed.begin(), listed.end(),
                              [path](const Listed& device) { return device.path == path; });
        },
        handle);
  }

  Status describe(std::uint32_t index, DeviceInfo& info) override {
    info = DeviceInfo{};
    if (!settings_.error.empty()) return kBadSetting;
    Listed chosen;
    {
      std::lock_guard lock(mutex_);
      if (index >= listed_.size()) return kDeviceNotFound;
      chosen = listed_[index];
      libusb_ref_device(chosen.device);
    }
    info.path = chosen.path;
    info.id = chosen.id;
    const SerialPort port = findSerialPort(options_.sysfsRoot, options_.procRoot, chosen.path);
    info.driver = port.driver;
    info.tty = port.tty;
    info.ttyInUse = port.inUse;
    info.heldBy = usbDeviceHolder(options_.procRoot, libusb_get_bus_number(chosen.device),
                                  libusb_get_device_address(chosen.device));
    libusb_device_descriptor descriptor{};
    libusb_device_handle* probe = nullptr;
    if (libusb_get_device_descriptor(chosen.device, &descriptor) == LIBUSB_SUCCESS &&
        libusb_open(chosen.device, &probe) == LIBUSB_SUCCESS) {
      info.manufacturer = stringDescriptor(probe, descriptor.iManufacturer);
      info.product = stringDescriptor(probe, descriptor.iProduct);
      info.serial = stringDescriptor(probe, descriptor.iSerialNumber);
      libusb_close(probe);
      info.skipped = skipReason(port, info.serial);
    } else {
      info.skipped = skipReason(port, std::nullopt);
    }
    libusb_unref_device(chosen.device);
    return kOk;
  }

  Status close(Handle handle) override {
    std::shared_ptr<Device> device;
    {
      std::lock_guard lock(mutex_);
      const auto it = open_.find(handle);
      if (it == open_.end()) return kInvalidHandle;
      device = std::move(it->second);
      open_.erase(it);
    }
    std::lock_guard lock(device->mutex);
    device->closed = true;
    return closeUsb(*device) ? kOk : kIoError;
  }

  Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    device->readTimeoutMs = readMs == 0 ? kUnboundedMs : readMs;
    device->writeTimeoutMs = writeMs == 0 ? kUnboundedMs : writeMs;
    std::lock_guard listLock(mutex_);
    readTimeouts_[device->path] = device->readTimeoutMs;
    return kOk;
  }

  Status purge(Handle handle, std::uint32_t mask) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    if (device->reenumerated) return kIoError;
    bool ok = true;
    if ((mask & 1U) != 0) {
      device->dropReceived();
      ok = ftdi_tciflush(device->ftdi) == 0;
    }
    if ((mask & 2U) != 0) ok = ftdi_tcoflush(device->ftdi) == 0 && ok;
    return ok ? kOk : kIoError;
  }

  // A write that runs out of time is status 0 with a short count, like a read.
  Status write(Handle handle, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& written) override {
    written = 0;
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    if (device->reenumerated) return kIoError;
    int sent = 0;
    const int rc = libusb_bulk_transfer(
        device->ftdi->usb_dev, static_cast<unsigned char>(device->ftdi->in_ep),
        const_cast<std::uint8_t*>(data), static_cast<int>(length), &sent, device->writeTimeoutMs);
    written = static_cast<std::uint32_t>(std::max(sent, 0));
    if (rc == LIBUSB_ERROR_PIPE) clearHalt(*device, device->ftdi->in_ep);
    return rc == LIBUSB_SUCCESS || rc == LIBUSB_ERROR_TIMEOUT ? kOk : kIoError;
  }

  // Our own transfers rather than libftdi's read: it drops what a transfer brought when the
  // transfer times out or fails, and a read must keep every byte that arrived.
  Status read(Handle handle, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& got) override {
    got = 0;
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    got = device->takeReceived(data, length);
    if (device->reenumerated) return got == length ? kOk : kIoError;
    const auto deadline = options_.clock() + std::chrono::milliseconds(device->readTimeoutMs);
    while (got < length) {
      const auto left = deadline - options_.clock();
      if (left <= decltype(left)::zero()) break;
      // The bridge answers at every latency tick, so a long transfer time-out costs nothing
      // when nothing comes.
      const auto leftMs =
          std::max(std::chrono::ceil<std::chrono::milliseconds>(left).count(), kShortestTransferMs);
      int arrived = 0;
      const int rc = libusb_bulk_transfer(
          device->ftdi->usb_dev, static_cast<unsigned char>(device->ftdi->out_ep),
          device->transfer.data(), kTransferSize, &arrived, static_cast<unsigned int>(leftMs));
      got +=
          device->unpack(static_cast<std::size_t>(std::max(arrived, 0)), data + got, length - got);
      if (rc == LIBUSB_ERROR_PIPE) clearHalt(*device, device->ftdi->out_ep);
      if (rc != LIBUSB_SUCCESS && rc != LIBUSB_ERROR_TIMEOUT) return kIoError;
    }
    return kOk;
  }

  Status resetDevice(Handle handle) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    if (device->reenumerated) return kIoError;
    device->dropReceived();
    return ftdi_usb_reset(device->ftdi) == 0 ? kOk : kIoError;
  }

  // A bus reset of the port, the nearest to D2XX's port cycle. When the device comes back as
  // a new one, the cycle did what it is for: the handle is only good for closing. When Linux
  // keeps the device, the bridge has started afresh and is set up again.
  Status cyclePort(Handle handle) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    if (device->reenumerated) return kIoError;
    device->dropReceived();
    const int rc = libusb_reset_device(device->ftdi->usb_dev);
    if (rc == LIBUSB_ERROR_NOT_FOUND) {
      device->reenumerated = true;
      return kOk;
    }
    return rc == LIBUSB_SUCCESS && configure(device->ftdi) ? kOk : kIoError;
  }

  Status location(Handle handle, std::string& path) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    path = device->path;
    return kOk;
  }

  Status latencyTimer(Handle handle, std::uint8_t& ms) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->closed) return kInvalidHandle;
    if (device->reenumerated) return kIoError;
    unsigned char value = 0;
    if (ftdi_get_latency_timer(device->ftdi, &value) != 0) return kIoError;
    ms = value;
    return kOk;
  }

  void pause(std::chrono::milliseconds duration) override { options_.pause(duration); }
  std::chrono::steady_clock::time_point now() override { return options_.clock(); }

 private:
  // Lists the bus afresh and opens the device `pick` finds in it; the list's lock is not held
  // while the device is opened.
  template <typename Pick>
  Status openFound(const Pick& pick, Handle& handle) {
    handle = kNoHandle;
    if (!settings_.error.empty()) return kBadSetting;
    Listed chosen;
    {
      std::lock_guard lock(mutex_);
      if (!relist()) return kIoError;
      const auto it = pick(std::as_const(listed_));
      if (it == listed_.end()) return kDeviceNotFound;
      chosen = *it;
      libusb_ref_device(chosen.device);
    }
    const Status status = openListed(chosen, handle);
    libusb_unref_device(chosen.device);
    return status;
  }

  std::shared_ptr<Device> find(Handle handle) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second;
  }

  // Why open() leaves a device alone; empty: it may be opened. `serial` is unknown when the
  // device could not be asked.
  std::string skipReason(const SerialPort& port, const std::optional<std::string>& serial) const {
    if (port.inUse) return "its serial port " + port.tty + " is open in another program";
    if (!settings_.serial.empty() && serial && *serial != settings_.serial) {
      return "its serial number is not " + settings_.serial + " (CHIPBENCH_USB_SERIAL)";
    }
    return {};
  }

  // Everything that may refuse the device is asked before anything claims it or is sent to it;
  // the backend-wide lock is not held meanwhile, so a wedged device holds up only its caller.
  Status openListed(const Listed& listed, Handle& handle) {
    const SerialPort port = findSerialPort(options_.sysfsRoot, options_.procRoot, listed.path);
    if (port.inUse) return kDeviceNotOpened;
    libusb_device_handle* probe = nullptr;
    const int probed = libusb_open(listed.device, &probe);
    if (probed != LIBUSB_SUCCESS) return openStatus(probed);
    if (!settings_.serial.empty()) {
      libusb_device_descriptor descriptor{};
      const bool described =
          libusb_get_device_descriptor(listed.device, &descriptor) == LIBUSB_SUCCESS;
      const std::string serial = described ? stringDescriptor(probe, descriptor.iSerialNumber) : "";
      if (serial != settings_.serial) {
        libusb_close(probe);
        return kDeviceNotOpened;
      }
    }
    libusb_close(probe);

    auto device = std::make_shared<Device>();
    device->ftdi = ftdi_new();
    if (device->ftdi == nullptr) return kIoError;
    // libftdi makes a libusb context for every ftdi_context; the device belongs to ours.
    libusb_exit(device->ftdi->usb_ctx);
    device->ftdi->usb_ctx = usb_;
    device->ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    device->ftdi->usb_read_timeout = kControlTimeoutMs;
    device->ftdi->usb_write_timeout = kControlTimeoutMs;
    const int rc = ftdi_usb_open_dev(device->ftdi, listed.device);
    if (rc == -6 || rc == -7) reattachSerialDriver(listed.device);
    // libftdi's word for a failed claim: another program claimed the interface.
    if (rc == -5) return kDeviceBusy;
    if (rc < 0) return accessRefused(listed.device, rc) ? kAccessDenied : kIoError;
    if (!configure(device->ftdi)) {
      std::ignore = closeUsb(*device);
      return kIoError;
    }
    device->path = listed.path;
    std::lock_guard lock(mutex_);
    const auto kept = readTimeouts_.find(listed.path);
    if (kept != readTimeouts_.end()) device->readTimeoutMs = kept->second;
    handle = nextHandle_++;
    open_.emplace(handle, std::move(device));
    return kOk;
  }

  // The devices of the ID list, in port-path order so that indices stay put while nothing is
  // plugged. The context that found them stays for the backend's life: libusb's devices need
  // theirs.
  bool relist() {
    if (usb_ == nullptr && libusb_init(&usb_) != LIBUSB_SUCCESS) {
      usb_ = nullptr;
      return false;
    }
    releaseList();
    libusb_device** all = nullptr;
    const ssize_t count = libusb_get_device_list(usb_, &all);
    if (count < 0) return false;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(all[i], &descriptor) != LIBUSB_SUCCESS) continue;
      const UsbId id{descriptor.idVendor, descriptor.idProduct};
      if (std::find(settings_.ids.begin(), settings_.ids.end(), id) == settings_.ids.end()) {
        continue;
      }
      listed_.push_back(Listed{libusb_ref_device(all[i]), busPath(all[i]), id});
    }
    libusb_free_device_list(all, 1);
    std::stable_sort(listed_.begin(), listed_.end(), [](const Listed& a, const Listed& b) {
      return pathNumbers(a.path) < pathNumbers(b.path);
    });
    return true;
  }

  void releaseList() {
    for (const Listed& listed : listed_) libusb_unref_device(listed.device);
    listed_.clear();
  }

  FtdiOptions options_;
  const UsbSettings settings_;
  std::mutex mutex_;  // the list, the handles and the kept read time-outs
  libusb_context* usb_ = nullptr;
  std::vector<Listed> listed_;
  std::unordered_map<Handle, std::shared_ptr<Device>> open_;
  std::map<std::string, std::uint32_t, std::less<>> readTimeouts_;
  Handle nextHandle_ = 1;
};

}  // namespace

std::unique_ptr<Backend> makeFtdiBackend(FtdiOptions options) {
  return std::make_unique<FtdiBackend>(std::move(options));
}

}  // namespace d2xx
