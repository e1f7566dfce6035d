// SPDX-License-Identifier: GPL-3.0-or-later
// The libusb entry points, forwarded to the installed simulation. Linked ahead of the real
// libusb, these are the definitions libftdi's calls bind to.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "usbsim/libusb_api.h"

namespace usbsim {
namespace {

// Defines the libusb functions that libftdi calls and sends them to one installed LibusbApi. A
// test installs its bus with installLibusb before the first libusb call; each entry point then
// fetches the pointer through api() and returns the implementation's result unchanged. No state is
// kept here but that pointer, so handles, lists and descriptors belong to the implementation that
// made them. The asynchronous calls are the exception: they report themselves as unsupported and
// return a failure where they return anything.
std::atomic<LibusbApi*> installed{nullptr};

// Looked up afresh on each call, so a newly installed bus takes effect at the next one. Aborting
// with a message beats a null dereference deep inside libftdi.
LibusbApi& api() {
  LibusbApi* current = installed.load();
  if (current == nullptr) {
    std::fputs("usbsim: a libusb call was made with no simulated bus installed\n", stderr);
    std::abort();
  }
  return *current;
}

}  // namespace

// Only the pointer is stored: the caller keeps ownership and must keep the object alive while
// libusb calls can still arrive. The store does not wait for calls already under way in the
// previous implementation.
void installLibusb(LibusbApi* next) {
  installed.store(next);
}

}  // namespace usbsim

using usbsim::api;

extern "C" {

// Names, C linkage and LIBUSB_CALL must match libusb.h, or libftdi's calls would not bind here.
int LIBUSB_CALL libusb_init(libusb_context** ctx) {
  return api().init(ctx);
}
void LIBUSB_CALL libusb_exit(libusb_context* ctx) {
  api().exit(ctx);
}
// The result is a count or a negative error code, hence the signed ssize_t.
ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* ctx, libusb_device*** list) {
  return api().getDeviceList(ctx, list);
}
// The flag has to be passed on, as it decides whether the devices lose a reference along with the
// list.
void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices) {
  api().freeDeviceList(list, unref_devices);
}
libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev) {
  return api().refDevice(dev);
}
void LIBUSB_CALL libusb_unref_device(libusb_device* dev) {
  api().unrefDevice(dev);
}
int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev,
                                             struct libusb_device_descriptor* desc) {
  return api().deviceDescriptor(dev, desc);
}
// The descriptor must go back through libusb_free_config_descriptor while the same implementation
// is installed, since another one would not know the memory.
int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t config_index,
                                             struct libusb_config_descriptor** config) {
  return api().configDescriptor(dev, config_index, config);
}
void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor* config) {
  api().freeConfigDescriptor(config);
}
uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev) {
  return api().busNumber(dev);
}
uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev) {
  return api().deviceAddress(dev);
}
// port_numbers_len is the room in the caller's array, counted in ports.
int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers,
                                        int port_numbers_len) {
  return api().portNumbers(dev, port_numbers, port_numbers_len);
}
// The handle is opaque to the shim, which passes it back in later calls without looking inside.
int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle) {
  return api().open(dev, dev_handle);
}
void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle) {
  api().close(dev_handle);
}
int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* dev, int* config) {
  return api().getConfiguration(dev, config);
}
int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* dev_handle, int configuration) {
  return api().setConfiguration(dev_handle, configuration);
}
int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number) {
  return api().claimInterface(dev_handle, interface_number);
}
int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number) {
  return api().releaseInterface(dev_handle, interface_number);
}
int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* dev_handle,
                                            int interface_number) {
  return api().detachKernelDriver(dev_handle, interface_number);
}
int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle* dev_handle, int enable) {
  return api().setAutoDetachKernelDriver(dev_handle, enable);
}
int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle* dev_handle,
                                            int interface_number) {
  return api().kernelDriverActive(dev_handle, interface_number);
}
int LIBUSB_CALL libusb_attach_kernel_driver(libusb_device_handle* dev_handle,
                                            int interface_number) {
  return api().attachKernelDriver(dev_handle, interface_number);
}
// LIBUSB_ERROR_NOT_FOUND must get through untranslated: Bus returns it when the device comes back
// as a new one, and the caller then has to open it again.
int LIBUSB_CALL libusb_reset_device(libusb_device_handle* dev_handle) {
  return api().resetDevice(dev_handle);
}
// With Bus behind it, the result counts the characters without the closing zero.
int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* dev_handle,
                                                   uint8_t desc_index, unsigned char* data,
                                                   int length) {
  return api().stringDescriptorAscii(dev_handle, desc_index, data, length);
}
// wIndex is forwarded to keep the interface complete, though Bus ignores it. A result of 0 or more
// is success, so a latency read through Bus gives 1.
int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* dev_handle, uint8_t request_type,
                                        uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                        unsigned char* data, uint16_t wLength,
                                        unsigned int timeout) {
  return api().controlTransfer(dev_handle, request_type, bRequest, wValue, wIndex, data, wLength,
                               timeout);
}
// Bus writes through actual_length even when the transfer fails, so it must point to a real int.
// After an error it can still hold a count above 0, for instance when a time-out comes partway.
int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint,
                                     unsigned char* data, int length, int* actual_length,
                                     unsigned int timeout) {
  return api().bulkTransfer(dev_handle, endpoint, data, length, actual_length, timeout);
}
int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* dev_handle, unsigned char endpoint) {
  return api().clearHalt(dev_handle, endpoint);
}

// A null result is how libusb reports a failed allocation, so a caller that checks it stops before
// submitting anything.
struct libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int /*iso_packets*/) {
  api().unsupported("libusb_alloc_transfer");
  return nullptr;
}
void LIBUSB_CALL libusb_free_transfer(struct libusb_transfer* /*transfer*/) {
  api().unsupported("libusb_free_transfer");
}
// If unsupported returns, the error tells the caller that nothing was queued and no callback will
// come.
int LIBUSB_CALL libusb_submit_transfer(struct libusb_transfer* /*transfer*/) {
  api().unsupported("libusb_submit_transfer");
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
int LIBUSB_CALL libusb_cancel_transfer(struct libusb_transfer* /*transfer*/) {
  api().unsupported("libusb_cancel_transfer");
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
// Returns at once instead of waiting for events, as no asynchronous transfer can be pending.
int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* /*ctx*/, struct timeval* /*tv*/) {
  api().unsupported("libusb_handle_events_timeout");
  return LIBUSB_ERROR_NOT_SUPPORTED;
}
// The completed flag is left untouched, so a caller looping on it must act on the error code to
// get out.
int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context* /*ctx*/,
                                                       struct timeval* /*tv*/, int* /*completed*/) {
  api().unsupported("libusb_handle_events_timeout_completed");
  return LIBUSB_ERROR_NOT_SUPPORTED;
}

}  // extern "C"
