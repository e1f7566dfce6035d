#include "common/d2xx/ftdi_backend.h"

#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace d2xx {
namespace {

// Purge, latency, bit mode and reset are answered at once by a working bridge; a wedged one
// must not hold the caller for ever.
constexpr int kControlTimeoutMs = 1000;
// A write time-out of 0 asks for no limit; a programmer that stopped reading must still end
// the write some time.
constexpr unsigned int kWriteBoundMs = 10000;
// libusb's largest bulk buffer on Linux: 256 packets, so a transfer keeps the bus busy for a
// long stretch of a download.
constexpr int kTransferSize = 16384;
// The bridge holds back a partial packet until its latency timer runs out: 1 ms if it takes
// that, else 2 ms.
constexpr unsigned char kLatenciesMs[] = {1, 2};
// No read time-out is set before the caller sets one; fwloader's third opening relies on the
// one set on its second.
constexpr std::uint32_t kDefaultReadTimeoutMs = 2000;

struct Device {
  std::mutex mutex;  // one call at a time on a handle
  ftdi_context* ftdi = nullptr;
  std::uint32_t index = 0;
  unsigned int writeTimeoutMs = kWriteBoundMs;
  std::vector<std::uint8_t> transfer = std::vector<std::uint8_t>(kTransferSize);
  std::vector<std::uint8_t> received;  // arrived, not yet handed to a reader
  std::size_t receivedHead = 0;
  bool reenumerated = false;  // a bus reset made it a new device: this handle is dead

  ~Device() {
    if (ftdi != nullptr) ftdi_free(ftdi);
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

// What the bridge needs after libftdi opened it: out of any bit-bang mode another program left
// it in, and a short latency timer.
bool configure(ftdi_context* ftdi) {
  if (ftdi_set_bitmode(ftdi, 0, BITMODE_RESET) < 0) return false;
  return std::any_of(std::begin(kLatenciesMs), std::end(kLatenciesMs),
                     [ftdi](unsigned char ms) { return ftdi_set_latency_timer(ftdi, ms) == 0; });
}

// Gives the interface back (and with it the serial driver, if opening took it) and closes.
int closeUsb(Device& device) {
  if (device.reenumerated) {
    // Nothing to release on a device that is gone; only the handle remains to free.
    libusb_close(device.ftdi->usb_dev);
    device.ftdi->usb_dev = nullptr;
    return 0;
  }
  return ftdi_usb_close(device.ftdi);
}

class FtdiBackend final : public Backend {
 public:
  explicit FtdiBackend(FtdiOptions options) : options_(std::move(options)) {}

  ~FtdiBackend() override {
    for (auto& [handle, device] : open_) std::ignore = closeUsb(*device);
    open_.clear();
    releaseList();
    if (listing_ != nullptr) ftdi_free(listing_);
  }

  FtdiBackend(const FtdiBackend&) = delete;
  FtdiBackend& operator=(const FtdiBackend&) = delete;

  Status createDeviceList(std::uint32_t& count) override {
    std::lock_guard lock(mutex_);
    count = 0;
    if (!relist()) return kIoError;
    count = static_cast<std::uint32_t>(listed_.size());
    return kOk;
  }

  // Opens the device at that place in the list as the bus stands now, as D2XX does: after a
  // port cycle the device is a new one.
  Status open(std::uint32_t index, Handle& handle) override {
    handle = kNoHandle;
    std::lock_guard lock(mutex_);
    if (!relist()) return kIoError;
    if (index >= listed_.size()) return kIoError;
    auto device = std::make_shared<Device>();
    device->ftdi = ftdi_new();
    if (device->ftdi == nullptr) return kIoError;
    device->ftdi->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
    device->ftdi->usb_read_timeout = kControlTimeoutMs;
    device->ftdi->usb_write_timeout = kControlTimeoutMs;
    const int rc = ftdi_usb_open_dev(device->ftdi, listed_[index]);
    if (rc < 0) return accessRefused(listed_[index], rc) ? kAccessDenied : kIoError;
    if (!configure(device->ftdi)) {
      std::ignore = closeUsb(*device);
      return kIoError;
    }
    device->index = index;
    if (readTimeouts_.size() <= index) readTimeouts_.resize(index + 1, kDefaultReadTimeoutMs);
    handle = nextHandle_++;
    open_.emplace(handle, std::move(device));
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
    return closeUsb(*device) < 0 ? kIoError : kOk;
  }

  Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(mutex_);
    readTimeouts_[device->index] = readMs;
    device->writeTimeoutMs = writeMs == 0 ? kWriteBoundMs : writeMs;
    return kOk;
  }

  Status purge(Handle handle, std::uint32_t mask) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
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
    if (device->reenumerated) return kIoError;
    int sent = 0;
    const int rc = libusb_bulk_transfer(
        device->ftdi->usb_dev, static_cast<unsigned char>(device->ftdi->in_ep),
        const_cast<std::uint8_t*>(data), static_cast<int>(length), &sent, device->writeTimeoutMs);
    written = static_cast<std::uint32_t>(std::max(sent, 0));
    return rc == LIBUSB_SUCCESS || rc == LIBUSB_ERROR_TIMEOUT ? kOk : kIoError;
  }

  // Our own transfers rather than libftdi's read: it drops what a transfer brought when the
  // transfer times out or fails, and a read must keep every byte that arrived.
  Status read(Handle handle, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& got) override {
    got = 0;
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    const std::uint32_t timeoutMs = readTimeout(device->index);
    std::lock_guard lock(device->mutex);
    got = device->takeReceived(data, length);
    if (device->reenumerated) return got == length ? kOk : kIoError;
    const auto deadline = options_.clock() + std::chrono::milliseconds(timeoutMs);
    while (got < length) {
      const auto left = deadline - options_.clock();
      if (left <= decltype(left)::zero()) break;
      // The bridge answers at every latency tick, so a long transfer time-out costs nothing
      // when nothing comes.
      const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
      int arrived = 0;
      const int rc = libusb_bulk_transfer(
          device->ftdi->usb_dev, static_cast<unsigned char>(device->ftdi->out_ep),
          device->transfer.data(), kTransferSize, &arrived, static_cast<unsigned int>(leftMs));
      got +=
          device->unpack(static_cast<std::size_t>(std::max(arrived, 0)), data + got, length - got);
      if (rc != LIBUSB_SUCCESS && rc != LIBUSB_ERROR_TIMEOUT) return kIoError;
    }
    return kOk;
  }

  Status resetDevice(Handle handle) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->reenumerated) return kIoError;
    device->dropReceived();
    return ftdi_usb_reset(device->ftdi) == 0 ? kOk : kIoError;
  }

  // A bus reset of the port, the nearest to D2XX's port cycle. When the device comes back as
  // a new one, the cycle did what it is for: the handle is only good for closing.
  Status cyclePort(Handle handle) override {
    const std::shared_ptr<Device> device = find(handle);
    if (!device) return kInvalidHandle;
    std::lock_guard lock(device->mutex);
    if (device->reenumerated) return kIoError;
    device->dropReceived();
    const int rc = libusb_reset_device(device->ftdi->usb_dev);
    if (rc == LIBUSB_ERROR_NOT_FOUND) device->reenumerated = true;
    return rc == LIBUSB_SUCCESS || rc == LIBUSB_ERROR_NOT_FOUND ? kOk : kIoError;
  }

 private:
  std::shared_ptr<Device> find(Handle handle) {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(handle);
    return it == open_.end() ? nullptr : it->second;
  }

  std::uint32_t readTimeout(std::uint32_t index) {
    std::lock_guard lock(mutex_);
    return index < readTimeouts_.size() ? readTimeouts_[index] : kDefaultReadTimeoutMs;
  }

  // The listed devices, in the order of the ID list. The context that found them stays for
  // the backend's life: libusb's devices need theirs.
  bool relist() {
    if (listing_ == nullptr) listing_ = ftdi_new();
    if (listing_ == nullptr) return false;
    releaseList();
    for (const UsbId& id : options_.ids) {
      ftdi_device_list* list = nullptr;
      if (ftdi_usb_find_all(listing_, &list, id.vendor, id.product) < 0) return false;
      for (ftdi_device_list* entry = list; entry != nullptr; entry = entry->next) {
        listed_.push_back(libusb_ref_device(entry->dev));
      }
      ftdi_list_free(&list);
    }
    return true;
  }

  void releaseList() {
    for (libusb_device* device : listed_) libusb_unref_device(device);
    listed_.clear();
  }

  FtdiOptions options_;
  std::mutex mutex_;  // the list, the handles and the read time-outs
  ftdi_context* listing_ = nullptr;
  std::vector<libusb_device*> listed_;
  std::unordered_map<Handle, std::shared_ptr<Device>> open_;
  std::vector<std::uint32_t> readTimeouts_;
  Handle nextHandle_ = 1;
};

}  // namespace

std::unique_ptr<Backend> makeFtdiBackend(FtdiOptions options) {
  return std::make_unique<FtdiBackend>(std::move(options));
}

}  // namespace d2xx
