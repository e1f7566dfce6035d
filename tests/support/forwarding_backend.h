// SPDX-License-Identifier: GPL-3.0-or-later
// A device backend that passes every call to another one; tests derive from it and change
// only the calls they are about.
#pragma once

#include <memory>
#include <utility>

#include "common/d2xx/d2xx.h"

namespace testsupport {

// Each override hands its arguments unchanged to the backend owned here and returns that backend's
// status as it is; counts, handles and data come back through the caller's own references and
// pointers. No call is checked, retried or remembered, so a test sees just what the inner backend
// did. A derived class replaces one call and, to pass it on as well, calls the ForwardingBackend
// version of it.
class ForwardingBackend : public d2xx::Backend {
 public:
  // Takes ownership. The pointer must not be null, since each call below dereferences it without a
  // check.
  explicit ForwardingBackend(std::unique_ptr<d2xx::Backend> inner) : inner_(std::move(inner)) {}

  d2xx::Status createDeviceList(std::uint32_t& count) override {
    return inner_->createDeviceList(count);
  }
  d2xx::Status open(std::uint32_t index, d2xx::Handle& handle) override {
    return inner_->open(index, handle);
  }
  d2xx::Status close(d2xx::Handle handle) override { return inner_->close(handle); }
  d2xx::Status setTimeouts(d2xx::Handle handle, std::uint32_t readMs,
                           std::uint32_t writeMs) override {
    return inner_->setTimeouts(handle, readMs, writeMs);
  }
  d2xx::Status purge(d2xx::Handle handle, std::uint32_t mask) override {
    return inner_->purge(handle, mask);
  }
  d2xx::Status write(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t& written) override {
    return inner_->write(handle, data, length, written);
  }
  d2xx::Status read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    return inner_->read(handle, data, length, got);
  }
  d2xx::Status resetDevice(d2xx::Handle handle) override { return inner_->resetDevice(handle); }
  d2xx::Status cyclePort(d2xx::Handle handle) override { return inner_->cyclePort(handle); }
  // SucceedingBackend leaves this call and the ones below to the base class; here they are
  // overridden so that the inner backend's own answers reach the caller.
  d2xx::Status describe(std::uint32_t index, d2xx::DeviceInfo& info) override {
    return inner_->describe(index, info);
  }
  d2xx::Status location(d2xx::Handle handle, std::string& path) override {
    return inner_->location(handle, path);
  }
  d2xx::Status openLocation(std::string_view path, d2xx::Handle& handle) override {
    return inner_->openLocation(path, handle);
  }
  d2xx::Status latencyTimer(d2xx::Handle handle, std::uint8_t& ms) override {
    return inner_->latencyTimer(handle, ms);
  }
  void pause(std::chrono::milliseconds duration) override { inner_->pause(duration); }

 private:
  // Private, so derived classes reach it only through the calls above.
  std::unique_ptr<d2xx::Backend> inner_;
};

}  // namespace testsupport
