// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/serial_port_users.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace d2xx {
namespace {

namespace fs = std::filesystem;

bool isProcessId(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The process id of a process other than this one that holds `node` open. Processes of other
// users, and those that end while we look, are passed over.
std::string holderOf(const std::string& procRoot, const fs::path& node) {
  std::error_code error;
  const std::string self = std::to_string(getpid());
  for (fs::directory_iterator process(procRoot, error), end; !error && process != end;
       process.increment(error)) {
    const std::string name = process->path().filename().string();
    if (!isProcessId(name) || name == self) continue;
    std::error_code fdError;
    for (fs::directory_iterator fd(process->path() / "fd", fdError); !fdError && fd != end;
         fd.increment(fdError)) {
      std::error_code linkError;
      if (fs::read_symlink(fd->path(), linkError) == node && !linkError) return name;
    }
  }
  return {};
}

}  // namespace

SerialPort findSerialPort(const std::string& sysfsRoot, const std::string& procRoot,
                          std::string_view path) {
  SerialPort port;
  // Configuration 1, interface 0: the one interface of the single-port bridges.
  const fs::path interface = fs::path(sysfsRoot) / "bus/usb/devices" / (std::string(path) + ":1.0");
  std::error_code error;
  const fs::path driver = fs::read_symlink(interface / "driver", error);
  if (!error) port.driver = driver.filename().string();
  for (fs::directory_iterator entry(interface, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("tty")) {
      port.tty = "/dev/" + name;
      break;
    }
  }
  if (!port.tty.empty()) port.inUse = !holderOf(procRoot, port.tty).empty();
  return port;
}

std::string usbDeviceHolder(const std::string& procRoot, unsigned busNumber, unsigned address) {
  char node[32];
  std::snprintf(node, sizeof node, "/dev/bus/usb/%03u/%03u", busNumber, address);
  const std::string pid = holderOf(procRoot, node);
  if (pid.empty()) return {};
  std::ifstream comm(fs::path(procRoot) / pid / "comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "PID " + pid : name + " (PID " + pid + ")";
}

}  // namespace d2xx
