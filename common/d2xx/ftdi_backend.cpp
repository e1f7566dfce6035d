#include "common/d2xx/ftdi_backend.h"

#include <libftdi1/ftdi.h>
#include <libusb-1.0/libusb.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace d2xx {
namespace {

constexpr Status kFailed = 1;
// Short USB polls inside one read, so the total wait is bounded by the read time-out.
constexpr int kPollMs = 20;
// The chip holds back short replies until the latency timer expires; 16 ms is its default.
constexpr unsigned char kLatencyMs = 2;

// D2XX keeps no read time-out of its own before one is set; the tools set theirs right
// after opening, and fwloader's third opening relies on the one set on its second.
constexpr std::uint32_t kDefaultReadTimeoutMs = 2000;

struct Device {
  ftdi_context* ctx = nullptr;
  std::uint32_t index = 0;
};

class FtdiBackend final : public Backend {
 public:
  ~FtdiBackend() override { freeList(); }

  Status createDeviceList(std::uint32_t& count) override {
    std::lock_guard lock(mutex_);
    count = 0;
    freeList();
    ftdi_context* probe = ftdi_new();
    if (probe == nullptr) return kFailed;
    ftdi_device_list* list = nullptr;
    // Vendor and product 0 ask libftdi for every standard FTDI id.
    const int found = ftdi_usb_find_all(probe, &list, 0, 0);
    if (found < 0) {
      ftdi_free(probe);
      return kFailed;
    }
    for (ftdi_device_list* d = list; d != nullptr; d = d->next) {
      libusb_ref_device(d->dev);
      devices_.push_back(d->dev);
    }
    ftdi_list_free(&list);
    ftdi_free(probe);
    count = static_cast<std::uint32_t>(devices_.size());
    return kOk;
  }

  Status open(std::uint32_t index, Handle& handle) override {
    std::lock_guard lock(mutex_);
    handle = kNoHandle;
    if (index >= devices_.size()) return kFailed;
    auto* device = new Device;
    device->ctx = ftdi_new();
    if (device->ctx == nullptr || ftdi_usb_open_dev(device->ctx, devices_[index]) < 0) {
      release(device);
      return kFailed;
    }
    ftdi_set_latency_timer(device->ctx, kLatencyMs);
    device->ctx->usb_read_timeout = kPollMs;
    device->index = index;
    if (readTimeouts_.size() < devices_.size())
      readTimeouts_.resize(devices_.size(), kDefaultReadTimeoutMs);
    handle = reinterpret_cast<Handle>(device);
    return kOk;
  }

  Status close(Handle handle) override {
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    const int rc = ftdi_usb_close(device->ctx);
    release(device);
    return rc < 0 ? kFailed : kOk;
  }

  Status setTimeouts(Handle handle, std::uint32_t readMs, std::uint32_t writeMs) override {
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    {
      std::lock_guard lock(mutex_);
      if (device->index < readTimeouts_.size()) readTimeouts_[device->index] = readMs;
    }
    device->ctx->usb_write_timeout = static_cast<int>(writeMs);  // 0 waits as long as it takes
    return kOk;
  }

  Status purge(Handle handle, std::uint32_t mask) override {
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    int rc = 0;
    if ((mask & 1U) != 0) rc |= ftdi_tciflush(device->ctx);
    if ((mask & 2U) != 0) rc |= ftdi_tcoflush(device->ctx);
    return rc < 0 ? kFailed : kOk;
  }

  Status write(Handle handle, const std::uint8_t* data, std::uint32_t length,
               std::uint32_t& written) override {
    written = 0;
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    const int rc = ftdi_write_data(device->ctx, data, static_cast<int>(length));
    if (rc < 0) return kFailed;
    written = static_cast<std::uint32_t>(rc);
    return kOk;
  }

  Status read(Handle handle, std::uint8_t* data, std::uint32_t length,
              std::uint32_t& got) override {
    got = 0;
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeout(device->index));
    while (got < length) {
      const int rc = ftdi_read_data(device->ctx, data + got, static_cast<int>(length - got));
      if (rc < 0) return kFailed;
      got += static_cast<std::uint32_t>(rc);
      if (got < length && std::chrono::steady_clock::now() >= deadline) break;
    }
    return kOk;
  }

  // The device-level call maps to libftdi's USB device reset (a reset of the FTDI chip's
  // state over the control pipe).
  Status resetDevice(Handle handle) override {
    Device* device = fromHandle(handle);
    if (device == nullptr) return kFailed;
    return ftdi_usb_reset(device->ctx) < 0 ? kFailed : kOk;
  }

  // The port-level call maps to libusb's port reset, the nearest to a port re-enumeration:
  // the device goes through a bus reset and the caller closes and opens it again.
  Status cyclePort(Handle handle) override {
    Device* device = fromHandle(handle);
    if (device == nullptr || device->ctx->usb_dev == nullptr) return kFailed;
    const int rc = libusb_reset_device(device->ctx->usb_dev);
    return (rc == 0 || rc == LIBUSB_ERROR_NOT_FOUND) ? kOk : kFailed;
  }

 private:
  static Device* fromHandle(Handle handle) { return reinterpret_cast<Device*>(handle); }

  static void release(Device* device) {
    if (device->ctx != nullptr) ftdi_free(device->ctx);
    delete device;
  }

  std::uint32_t readTimeout(std::uint32_t index) {
    std::lock_guard lock(mutex_);
    return index < readTimeouts_.size() ? readTimeouts_[index] : kDefaultReadTimeoutMs;
  }

  void freeList() {
    for (libusb_device* dev : devices_) libusb_unref_device(dev);
    devices_.clear();
  }

  std::mutex mutex_;
  std::vector<libusb_device*> devices_;
  std::vector<std::uint32_t> readTimeouts_;
};

}  // namespace

std::unique_ptr<Backend> makeFtdiBackend() {
  return std::make_unique<FtdiBackend>();
}

}  // namespace d2xx
