// SPDX-License-Identifier: GPL-3.0-or-later
#include "usbsim/bus.h"
#include "usbsim/ftdi_requests.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace usbsim {
namespace {

// One block holds a configuration, its interface, the setting and both endpoints.
struct ConfigBlock {
  // Has to stay the first member: callers get only this member's address, and freeConfigDescriptor
  // turns it back into the whole block.
  libusb_config_descriptor config;
  libusb_interface interface;
  libusb_interface_descriptor setting;
  libusb_endpoint_descriptor endpoints[2];
};

// Only compares addresses and never looks through the raw pointer, so a pointer the bus did not
// make simply gives null.
template <typename T, typename Raw>
T* find(const std::vector<std::unique_ptr<T>>& owned, Raw* raw) {
  const auto* wanted = reinterpret_cast<const T*>(raw);
  for (const auto& item : owned) {
    if (item.get() == wanted) return item.get();
  }
  return nullptr;
}

}  // namespace

Bus::Bus() {
  installLibusb(this);
}

// Runs before the members are destroyed, so libusb calls stop coming here while the mutex and the
// lists still exist.
Bus::~Bus() {
  installLibusb(nullptr);
}

// The returned index names the port in the other calls. It stays good after unplug, which only
// marks the port and leaves it in the list.
std::size_t Bus::plug(PortSpec spec) {
  std::lock_guard lock(mutex_);
  Port port;
  // The settings are read before spec is moved into the port below. The device itself goes to the
  // bridge, so the stored spec no longer owns one.
  port.state.serialDriverBound = spec.serialDriverBound;
  port.claimed = spec.claimedElsewhere;
  port.bridge = std::make_unique<Ft245r>(std::move(spec.device), spec.bridge);
  port.state.latencyMs = port.bridge->latency();
  port.state.bitMode = port.bridge->bitMode();
  // Counts the ports plugged so far, whatever paths they have: with two present, the new one gets
  // {3}.
  if (spec.portPath.empty()) spec.portPath = {static_cast<std::uint8_t>(ports_.size() + 1)};
  port.spec = std::move(spec);
  port.address = nextAddress_++;
  port.listedFrom = now_;
  // Settles the order of devices that appear at the same modelled time.
  port.listedAs = ++listings_;
  ports_.push_back(std::move(port));
  return ports_.size() - 1;
}

void Bus::wedge(std::size_t port) {
  std::lock_guard lock(mutex_);
  // Here and in the calls below, at() throws std::out_of_range for an index that plug did not
  // return.
  ports_.at(port).spec.wedged = true;
}

void Bus::stall(std::size_t port, unsigned char endpoint) {
  std::lock_guard lock(mutex_);
  ports_.at(port).halted.insert(endpoint);
}

void Bus::forceLatency(std::size_t port, std::uint8_t ms) {
  std::lock_guard lock(mutex_);
  Port& p = ports_.at(port);
  p.bridge->forceLatency(ms);
  // state() reports this copy, so it has to change together with the bridge.
  p.state.latencyMs = ms;
}

void Bus::unplug(std::size_t port) {
  std::lock_guard lock(mutex_);
  // The references and handles stay valid objects: calls that need the device fail with
  // LIBUSB_ERROR_NO_DEVICE, and the next listing leaves it out.
  ports_.at(port).state.plugged = false;
}

PortState Bus::state(std::size_t port) const {
  std::lock_guard lock(mutex_);
  PortState state = ports_.at(port).state;
  // The bridge keeps the byte count, so it is filled into the copy at the time of asking.
  state.delivered = ports_.at(port).bridge->delivered();
  return state;
}

emu::Device* Bus::device(std::size_t port) {
  std::lock_guard lock(mutex_);
  return ports_.at(port).bridge->device();
}

Time Bus::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void Bus::pass(std::chrono::milliseconds duration) {
  std::lock_guard lock(mutex_);
  // getDeviceList compares this time with each port's, so a step can bring in a device that was
  // reattaching or drop a dead one.
  now_ += duration;
}

std::size_t Bus::liveContexts() const {
  std::lock_guard lock(mutex_);
  // Exited contexts stay in the list with alive cleared, so its size would count too many.
  return static_cast<std::size_t>(std::count_if(
      contexts_.begin(), contexts_.end(), [](const auto& context) { return context->alive; }));
}

// Takes no lock of its own: now() locks the mutex, and it is not recursive, so a lock here would
// deadlock.
std::chrono::steady_clock::time_point Bus::clock() const {
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(now()));
}

std::vector<std::string> Bus::misuses() const {
  std::lock_guard lock(mutex_);
  return misuses_;
}

// The caller already holds the mutex. Locking it here would deadlock.
void Bus::misuse(std::string what) {
  misuses_.push_back(std::move(what));
}

// Call with the mutex held. Null means the misuse is already recorded and the caller only has to
// return its error. A device listed once has one reference; after one unref it has none, and the
// next call on it is recorded here.
Bus::DeviceRef* Bus::deviceRef(libusb_device* device, const char* call) {
  DeviceRef* ref = find(devices_, device);
  if (ref == nullptr) {
    misuse(std::string(call) + " on a device that was never listed");
  } else if (ref->refs <= 0) {
    misuse(std::string(call) + " on a device after its last reference went");
    ref = nullptr;
  }
  return ref;
}

// Call with the mutex held. Closing only marks a handle, which is how a second close can be told
// from a pointer that was never a handle.
Bus::Handle* Bus::handleFor(libusb_device_handle* handle, const char* call) {
  Handle* found = find(handles_, handle);
  if (found == nullptr || !found->open) {
    misuse(std::string(call) +
           (found == nullptr ? " on an unknown handle" : " on a closed handle"));
    return nullptr;
  }
  return found;
}

Bus::Port* Bus::livePort(const Handle& handle) {
  Port& port = ports_.at(handle.device->port);
  // A handle keeps the generation it was opened on. One opened on generation 0 is dead once the
  // port has re-enumerated to 1, although something is plugged in there.
  if (!port.state.plugged || port.generation != handle.device->generation) return nullptr;
  return &port;
}

int Bus::init(libusb_context** context) {
  std::lock_guard lock(mutex_);
  // Each context is allocated separately, so the address handed out stays the same when the vector
  // grows.
  contexts_.push_back(std::make_unique<Context>());
  *context = reinterpret_cast<libusb_context*>(contexts_.back().get());
  return LIBUSB_SUCCESS;
}

void Bus::exit(libusb_context* context) {
  std::lock_guard lock(mutex_);
  Context* ctx = find(contexts_, context);
  if (ctx == nullptr || !ctx->alive) {
    misuse("libusb_exit on a context that is not alive");
    return;
  }
  ctx->alive = false;
  for (const auto& ref : devices_) {
    if (ref->context != ctx) continue;
    if (ref->refs > 0) ref->context = nullptr;  // the device outlives its context
  }
  // Has to follow the loop above. An open handle holds a reference, so a device of this context
  // that is still open has had its context cleared by now.
  for (const auto& handle : handles_) {
    if (handle->open && handle->device->context == nullptr) {
      misuse("libusb_exit while a device of the context is still open");
    }
  }
}

ssize_t Bus::getDeviceList(libusb_context* context, libusb_device*** list) {
  std::lock_guard lock(mutex_);
  Context* ctx = find(contexts_, context);
  if (ctx == nullptr || !ctx->alive) {
    misuse("libusb_get_device_list on a context that is not alive");
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  // What the list holds: the devices that have shown up, and the dead ones that linger.
  struct Entry {
    std::size_t port;
    std::uint32_t generation;
    std::uint8_t address;
    Time from;
    std::uint64_t order;
  };
  std::vector<Entry> entries;
  for (std::size_t index = 0; index < ports_.size(); ++index) {
    const Port& port = ports_[index];
    if (!port.state.plugged) continue;
    if (now_ >= port.listedFrom) {
      entries.push_back({index, port.generation, port.address, port.listedFrom, port.listedAs});
    }
    // For a reset at 100 ms with a reattach delay of 50 and a dead time of 80, a listing at 120 ms
    // shows only the dead device, one at 160 shows both, and one at 180 only the new one. The dead
    // one carries the previous generation, address 0 and the earliest time, which sorts it towards
    // the end.
    if (port.generation > 0 && now_ < port.deadUntil) {
      entries.push_back({index, port.generation - 1, 0, Time{}, port.deadListedAs});
    }
  }
  // Newest first, as libusb on Linux keeps its list.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Two ports plugged at time 0 as numbers 1 and 2 are listed 2, then 1.
    return a.from != b.from ? a.from > b.from : a.order > b.order;
  });
  std::vector<libusb_device*> listed;
  for (const Entry& entry : entries) {
    DeviceRef* ref = nullptr;
    // Listing again in the same context gives the same pointer with one more reference. A
    // reference that has dropped to zero is not revived: a new one is made, so use of the old
    // pointer is still noticed.
    for (const auto& known : devices_) {
      if (known->context == ctx && known->port == entry.port &&
          known->generation == entry.generation && known->refs > 0) {
        ref = known.get();
      }
    }
    if (ref == nullptr) {
      // Starts at zero because the list's own reference is added just below, for new and known
      // devices alike.
      devices_.push_back(std::make_unique<DeviceRef>(
          DeviceRef{ctx, entry.port, entry.generation, 0, entry.address}));
      ref = devices_.back().get();
    }
    ref->refs++;
    listed.push_back(reinterpret_cast<libusb_device*>(ref));
  }
  *list = new libusb_device*[listed.size() + 1];
  // The array has one slot more than there are devices, for the null at which freeDeviceList
  // stops. The returned count leaves it out.
  std::copy(listed.begin(), listed.end(), *list);
  (*list)[listed.size()] = nullptr;
  return static_cast<ssize_t>(listed.size());
}

// Holds no lock, since unrefDevice takes it for each device. With unrefDevices zero, the
// references pass to the caller, who has to drop them one by one.
void Bus::freeDeviceList(libusb_device** list, int unrefDevices) {
  if (list == nullptr) return;
  if (unrefDevices != 0) {
    for (libusb_device** device = list; *device != nullptr; ++device) unrefDevice(*device);
  }
  delete[] list;
}

libusb_device* Bus::refDevice(libusb_device* device) {
  std::lock_guard lock(mutex_);
  if (DeviceRef* ref = deviceRef(device, "libusb_ref_device")) ref->refs++;
  return device;
}

void Bus::unrefDevice(libusb_device* device) {
  std::lock_guard lock(mutex_);
  // At zero the entry stays in devices_, so that deviceRef can recognise a later use of it.
  if (DeviceRef* ref = deviceRef(device, "libusb_unref_device")) ref->refs--;
}

int Bus::deviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) {
  std::lock_guard lock(mutex_);
  DeviceRef* ref = deviceRef(device, "libusb_get_device_descriptor");
  if (ref == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  // Only the reference matters here, not whether the port is still plugged: the descriptor of a
  // device that is gone can be read.
  const Port& port = ports_.at(ref->port);
  *descriptor = libusb_device_descriptor{};
  descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
  descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
  descriptor->bcdUSB = 0x0200;
  descriptor->bMaxPacketSize0 = 8;
  descriptor->idVendor = port.spec.vendor;
  descriptor->idProduct = port.spec.product;
  descriptor->bcdDevice = kBcdR;
  // Numbers by which the host asks for the strings. In USB a zero would mean that there is no such
  // string.
  descriptor->iManufacturer = 1;
  descriptor->iProduct = 2;
  descriptor->iSerialNumber = 3;
  descriptor->bNumConfigurations = 1;
  return LIBUSB_SUCCESS;
}

int Bus::configDescriptor(libusb_device* device, std::uint8_t index,
                          libusb_config_descriptor** config) {
  std::lock_guard lock(mutex_);
  if (deviceRef(device, "libusb_get_config_descriptor") == nullptr) {
    return LIBUSB_ERROR_INVALID_PARAM;
  }
  // The device descriptor announces one configuration, so 0 is the only index.
  if (index != 0) return LIBUSB_ERROR_NOT_FOUND;
  // Zeroes the fields not set below. The block then points into itself, so it must not be copied
  // or moved, and a single delete frees all of it.
  auto* block = new ConfigBlock{};
  for (int i = 0; i < 2; ++i) {
    block->endpoints[i].bLength = LIBUSB_DT_ENDPOINT_SIZE;
    block->endpoints[i].bDescriptorType = LIBUSB_DT_ENDPOINT;
    block->endpoints[i].bEndpointAddress = i == 0 ? kBulkIn : kBulkOut;
    block->endpoints[i].bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
    block->endpoints[i].wMaxPacketSize = kPacketSize;
  }
  block->setting.bLength = LIBUSB_DT_INTERFACE_SIZE;
  block->setting.bDescriptorType = LIBUSB_DT_INTERFACE;
  block->setting.bNumEndpoints = 2;
  block->setting.bInterfaceClass = LIBUSB_CLASS_VENDOR_SPEC;
  block->setting.endpoint = block->endpoints;
  block->interface.altsetting = &block->setting;
  block->interface.num_altsetting = 1;
  block->config.bLength = LIBUSB_DT_CONFIG_SIZE;
  block->config.bDescriptorType = LIBUSB_DT_CONFIG;
  block->config.bNumInterfaces = 1;
  block->config.bConfigurationValue = 1;
  // USB 2.0 counts this in steps of 2 mA, so 45 is 90 mA.
  block->config.MaxPower = 45;
  block->config.interface = &block->interface;
  static_assert(offsetof(ConfigBlock, config) == 0);
  // Stores the block's address, which equals that of its first member, the pointer the caller will
  // bring back.
  configs_.insert(block);
  *config = &block->config;
  return LIBUSB_SUCCESS;
}

void Bus::freeConfigDescriptor(libusb_config_descriptor* config) {
  if (config == nullptr) return;
  std::lock_guard lock(mutex_);
  // Erasing comes before the delete, so freeing a descriptor a second time finds no entry and is
  // recorded instead of deleting the block twice.
  if (configs_.erase(config) == 0) {
    misuse("libusb_free_config_descriptor of a descriptor not handed out");
    return;
  }
  delete reinterpret_cast<ConfigBlock*>(config);
}

std::uint8_t Bus::busNumber(libusb_device* device) {
  std::lock_guard lock(mutex_);
  const DeviceRef* ref = deviceRef(device, "libusb_get_bus_number");
  // The return type has no room for an error code, so a bad device reads as bus 0.
  return ref == nullptr ? 0 : ports_.at(ref->port).spec.busNumber;
}

std::uint8_t Bus::deviceAddress(libusb_device* device) {
  std::lock_guard lock(mutex_);
  const DeviceRef* ref = deviceRef(device, "libusb_get_device_address");
  // Taken from the reference and not from the port, so it stays as it was when the reference was
  // made.
  return ref == nullptr ? 0 : ref->address;
}

int Bus::portNumbers(libusb_device* device, std::uint8_t* numbers, int length) {
  std::lock_guard lock(mutex_);
  const DeviceRef* ref = deviceRef(device, "libusb_get_port_numbers");
  if (ref == nullptr || length <= 0) return LIBUSB_ERROR_INVALID_PARAM;
  const std::vector<std::uint8_t>& path = ports_.at(ref->port).spec.portPath;
  // A path of {4, 2} needs a length of at least 2. With 1 nothing is written.
  if (path.size() > static_cast<std::size_t>(length)) return LIBUSB_ERROR_OVERFLOW;
  std::copy(path.begin(), path.end(), numbers);
  return static_cast<int>(path.size());
}

int Bus::open(libusb_device* device, libusb_device_handle** handle) {
  std::lock_guard lock(mutex_);
  DeviceRef* ref = deviceRef(device, "libusb_open");
  if (ref == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  // Tested before the state of the port, so it is recorded even when the device is also unplugged.
  if (ref->context == nullptr) {
    misuse("libusb_open on a device whose context was exited (a crash in libusb)");
    return LIBUSB_ERROR_OTHER;
  }
  Port& port = ports_.at(ref->port);
  // A device that is gone or was replaced is reported as such before permissions are considered.
  // Neither failure takes a reference or counts as an open.
  if (!port.state.plugged || port.generation != ref->generation) return LIBUSB_ERROR_NO_DEVICE;
  if (port.spec.accessDenied) return LIBUSB_ERROR_ACCESS;
  ref->refs++;  // an open handle holds its device
  handles_.push_back(std::make_unique<Handle>(Handle{ref}));
  port.state.opens++;
  *handle = reinterpret_cast<libusb_device_handle*>(handles_.back().get());
  return LIBUSB_SUCCESS;
}

void Bus::close(libusb_device_handle* handle) {
  if (handle == nullptr) return;
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_close");
  if (h == nullptr) return;
  // Looks the port up directly and not through livePort, because a handle has to close even after
  // its device has gone. The generation is compared so that a claim on the port's new device
  // survives the closing of an old handle.
  Port& port = ports_.at(h->device->port);
  // Closing releases a claim, but only releasing puts the serial driver back.
  if (h->claimed && port.generation == h->device->generation) port.claimed = false;
  h->open = false;
  // Gives back the reference that open took.
  h->device->refs--;
  port.state.closes++;
}

int Bus::getConfiguration(libusb_device_handle* handle, int* configuration) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_get_configuration");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  if (livePort(*h) == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  *configuration = 1;
  return LIBUSB_SUCCESS;
}

int Bus::setConfiguration(libusb_device_handle* handle, int configuration) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_set_configuration");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  // A bound kernel driver blocks the request, even for the configuration already in use.
  if (port->state.serialDriverBound) return LIBUSB_ERROR_BUSY;
  return configuration == 1 ? LIBUSB_SUCCESS : LIBUSB_ERROR_NOT_FOUND;
}

int Bus::claimInterface(libusb_device_handle* handle, int interface) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_claim_interface");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  // Claiming twice through one handle succeeds and changes nothing. It has to come before the next
  // test, which would take the handle's own claim for somebody else's.
  if (h->claimed) return LIBUSB_SUCCESS;
  if (port->claimed) return LIBUSB_ERROR_BUSY;
  if (port->state.serialDriverBound) {
    // Without auto-detach the caller has to call detachKernelDriver first. With it the driver goes
    // here, and reattach remembers that releasing must bring it back.
    if (!h->autoDetach) return LIBUSB_ERROR_BUSY;
    port->state.serialDriverBound = false;
    h->reattach = true;
  }
  h->claimed = true;
  port->claimed = true;
  return LIBUSB_SUCCESS;
}

int Bus::releaseInterface(libusb_device_handle* handle, int interface) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_release_interface");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  if (interface != 0 || !h->claimed) return LIBUSB_ERROR_NOT_FOUND;
  // Cleared before the port is looked up, so the handle gives up its claim even when the device is
  // gone and the call returns an error.
  h->claimed = false;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  port->claimed = false;
  // Only a driver detached by the claim returns. One removed by detachKernelDriver stays off until
  // attachKernelDriver.
  if (h->reattach) {
    port->state.serialDriverBound = true;
    h->reattach = false;
  }
  return LIBUSB_SUCCESS;
}

int Bus::detachKernelDriver(libusb_device_handle* handle, int interface) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_detach_kernel_driver");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  // With no driver bound there is nothing to detach, so a second call returns
  // LIBUSB_ERROR_NOT_FOUND.
  if (interface != 0 || !port->state.serialDriverBound) return LIBUSB_ERROR_NOT_FOUND;
  port->state.serialDriverBound = false;
  return LIBUSB_SUCCESS;
}

int Bus::setAutoDetachKernelDriver(libusb_device_handle* handle, int enable) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_set_auto_detach_kernel_driver");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  // Read only when an interface is claimed. Switching it off afterwards does not cancel a pending
  // reattach, and the call works on a device that is gone.
  h->autoDetach = enable != 0;
  return LIBUSB_SUCCESS;
}

int Bus::kernelDriverActive(libusb_device_handle* handle, int interface) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_kernel_driver_active");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  // Errors are negative, so a caller has to compare with 1: a plain truth test would take an error
  // for a bound driver.
  return port->state.serialDriverBound ? 1 : 0;
}

int Bus::attachKernelDriver(libusb_device_handle* handle, int interface) {
  std::lock_guard lock(mutex_);
  Handle* h = handleFor(handle, "libusb_attach_kernel_driver");
  if (h == nullptr) return LIBUSB_ERROR_INVALID_PARAM;
  Port* port = livePort(*h);
  if (port == nullptr) return LIBUSB_ERROR_NO_DEVICE;
  if (interface != 0) return LIBUSB_ERROR_NOT_FOUND;
  // The handle's own claim counts as well, so the interface must be released before the driver can
  // return.
  if (port->claimed || port->state.serialDriverBound) return LIBUSB_ERROR_BUSY;
  port->state.serialDriverBound = true;
  return LIBUSB_SUCCESS;
}

// Takes the lock itself, so it must not be called from a method that already holds it. Those use
// misuse directly.
void Bus::unsupported(const char* call) {
  std::lock_guard lock(mutex_);
  misuse(std::string(call) + " is not simulated");
}

}  // namespace usbsim
