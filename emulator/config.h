// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the emulated devices, as given in MORVA_EMULATOR.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emu {

enum class DeviceKind { Programmer, Bootloader, Other };
enum class Fill { Erased, Zero, Pattern };

// One injected fault: a kind, its argument and the occurrence it hits (0 = every one).
struct Fault {
  std::string kind;
  std::string text;                 // argument as written (ident)
  std::vector<std::uint8_t> bytes;  // hex argument (blockreply, final, verifybyte)
  std::uint32_t number = 0;         // decimal argument (greeting, ackstop) or address (corrupt)
  std::uint32_t at = 0;
};

// What the programmer is still doing when the emulation starts, as after a process that was
// killed in the middle of a command.
enum class StaleWork { None, Read, Upload, Erase };

// The `chip` of an empty socket.
inline constexpr std::string_view kNoChip = "none";

struct Config {
  std::vector<DeviceKind> devices{DeviceKind::Programmer};
  std::string firmware = "141";
  bool fiveVolt = false;
  std::string chip = "W25Q64";
  // The JEDEC ID the chip answers instead of its catalogue one.
  std::optional<std::uint32_t> jedec;
  // The chip's size instead of its catalogue one, so that a chip the catalogue does not know
  // can be tried.
  std::optional<std::uint32_t> size;
  int org = 8;
  char socket = 'A';
  Fill fill = Fill::Erased;
  // A file that holds the chip's bytes across processes; it replaces the fill.
  std::string image;
  // Each read the programmer serves flips this many bits of what it sends, chosen by `seed`.
  std::uint32_t flaky = 0;
  std::uint32_t seed = 1;
  // From this byte of a read on, every read after the first sends 0xFF.
  std::optional<std::uint32_t> slip;
  std::vector<Fault> faults;
  std::string trace;
  std::uint32_t rate = 0;       // bytes per second each way; 0 = no limit
  std::uint32_t latencyMs = 0;  // the bridge's latency timer; 0 = partial packets go at once
  // Jitters the programmer's work times and the host's turnaround on a modelled link.
  std::optional<std::uint32_t> jitterSeed;
  // The flash erase sends one tick every this many milliseconds instead of the model's own.
  std::optional<std::uint32_t> tickMs;
  // Silence between the erase's last tick and its "OK".
  std::uint32_t eraseTailMs = 0;
  // read: bytes of a read stream still to send; upload: bytes still awaited; erase: the
  // milliseconds until a running erase ends.
  StaleWork stale = StaleWork::None;
  std::uint32_t staleAmount = 0;
  // The Nth OUT transfer of an upload fails after its first packets went out (0: none).
  std::uint32_t cutUpload = 0;
  bool busy = false;  // another program holds every device: opens fail as busy
  // The socket holds this many fresh chips in turn (0: one chip that never leaves).
  std::uint32_t chips = 0;
  // ID requests that find the socket empty between one chip and the next.
  std::uint32_t swap = 3;

  // Whether the link is modelled in time; otherwise every reply is there at once.
  [[nodiscard]] bool timed() const { return rate != 0 || latencyMs != 0; }
  [[nodiscard]] bool emptySocket() const { return chip == kNoChip; }

  [[nodiscard]] const Fault* fault(std::string_view kind) const;
  // The fault of that kind when it hits this occurrence (counted from 1), else nothing.
  [[nodiscard]] const Fault* faultAt(std::string_view kind, std::uint32_t occurrence) const;
};

// Parses "key=value,key=value"; an empty text gives the defaults. On a bad key or value it
// returns nothing and says why in `error`.
[[nodiscard]] std::optional<Config> parseConfig(std::string_view text, std::string& error);

// The byte at an address of a chip filled by `fill`.
[[nodiscard]] std::uint8_t fillByte(Fill fill, std::size_t address);
// The `count` bytes from `address` on, as fillByte gives them, handed to `sink` in runs.
void fillRuns(Fill fill, std::size_t address, std::size_t count,
              const std::function<void(std::span<const std::uint8_t>)>& sink);
// The same, copied into `out`.
void fillBytes(Fill fill, std::size_t address, std::span<std::uint8_t> out);

}  // namespace emu
