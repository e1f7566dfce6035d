// SPDX-License-Identifier: GPL-3.0-or-later
// The libusb calls libftdi and our backend make, as one interface that a simulated bus
// implements. The shim library defines the real libusb entry points and forwards them here, so
// that a test program linked against it runs Debian's libftdi on the simulated bus.
#pragma once

#include <libusb-1.0/libusb.h>
#include <sys/types.h>

#include <cstdint>

namespace usbsim {

class LibusbApi {
 public:
  virtual ~LibusbApi() = default;

  virtual int init(libusb_context** context) = 0;
  virtual void exit(libusb_context* context) = 0;
  virtual ssize_t getDeviceList(libusb_context* context, libusb_device*** list) = 0;
  virtual void freeDeviceList(libusb_device** list, int unrefDevices) = 0;
  virtual libusb_device* refDevice(libusb_device* device) = 0;
  virtual void unrefDevice(libusb_device* device) = 0;
  virtual int deviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
  virtual int configDescriptor(libusb_device* device, std::uint8_t index,
                               libusb_config_descriptor** config) = 0;
  virtual void freeConfigDescriptor(libusb_config_descriptor* config) = 0;
  virtual std::uint8_t busNumber(libusb_device* device) = 0;
  virtual std::uint8_t deviceAddress(libusb_device* device) = 0;
  virtual int portNumbers(libusb_device* device, std::uint8_t* numbers, int length) = 0;

  virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
  virtual void close(libusb_device_handle* handle) = 0;
  virtual int getConfiguration(libusb_device_handle* handle, int* configuration) = 0;
  virtual int setConfiguration(libusb_device_handle* handle, int configuration) = 0;
  virtual int claimInterface(libusb_device_handle* handle, int interface) = 0;
  virtual int releaseInterface(libusb_device_handle* handle, int interface) = 0;
  virtual int detachKernelDriver(libusb_device_handle* handle, int interface) = 0;
  virtual int setAutoDetachKernelDriver(libusb_device_handle* handle, int enable) = 0;
  virtual int kernelDriverActive(libusb_device_handle* handle, int interface) = 0;
  virtual int attachKernelDriver(libusb_device_handle* handle, int interface) = 0;
  virtual int resetDevice(libusb_device_handle* handle) = 0;
  virtual int stringDescriptorAscii(libusb_device_handle* handle, std::uint8_t index,
                                    unsigned char* data, int length) = 0;

  virtual int controlTransfer(libusb_device_handle* handle, std::uint8_t requestType,
                              std::uint8_t request, std::uint16_t value, std::uint16_t index,
                              unsigned char* data, std::uint16_t length,
                              unsigned int timeoutMs) = 0;
  virtual int clearHalt(libusb_device_handle* handle, unsigned char endpoint) = 0;
  virtual int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint,
                           unsigned char* data, int length, int* transferred,
                           unsigned int timeoutMs) = 0;

  // Asynchronous transfers are not simulated; a call to any of them is reported.
  virtual void unsupported(const char* call) = 0;
};

// Installs the implementation every libusb call goes to (nothing: each call aborts).
void installLibusb(LibusbApi* api);

}  // namespace usbsim
