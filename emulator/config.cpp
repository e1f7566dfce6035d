// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/config.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "common/hex_digit.h"

namespace emu {
namespace {

// Text from the setting as an error shows it: printable ASCII as it is, any other byte as \xNN,
// so that the message is always valid text.
std::string quoted(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0x0F];
    }
  }
  return shown;
}

enum class Argument { None, Hex, Decimal, Text, Address, Jedec };

struct FaultKind {
  std::string_view name;
  Argument argument;
  std::uint32_t largest = 0;  // of a decimal argument
};

// Far more than the 30 greeting bytes and than the packets of the boot loader's whole flash,
// and still a reply the emulator holds at once.
constexpr std::uint32_t kMostGreetingBytes = 1024;
constexpr std::uint32_t kMostAcknowledgedPackets = 65535;
// Each programmer holds a whole chip; a bus has room for a few devices, not a thousand.
constexpr std::size_t kMostDevices = 8;

// Faults of the link layer first, then of the programmer, then of the boot loader.
constexpr std::array kFaultKinds{
    FaultKind{"writefail", Argument::None},
    FaultKind{"shortwrite", Argument::None},
    FaultKind{"readfail", Argument::None},
    FaultKind{"unplug", Argument::None},
    FaultKind{"closefail", Argument::None},
    FaultKind{"denied", Argument::None},
    FaultKind{"silent", Argument::None},
    FaultKind{"short", Argument::None},
    FaultKind{"blockreply", Argument::Hex},
    FaultKind{"final", Argument::Hex},
    FaultKind{"ident", Argument::Text},
    FaultKind{"corrupt", Argument::Address},
    FaultKind{"wrongid", Argument::Jedec},
    FaultKind{"greeting", Argument::Decimal, kMostGreetingBytes},
    FaultKind{"ackstop", Argument::Decimal, kMostAcknowledgedPackets},
    FaultKind{"verifybyte", Argument::Hex},
    FaultKind{"leavefail", Argument::None},
};

// No bridge runs slower than the least rate, and USB 2.0 carries no more than the most.
constexpr std::uint32_t kMinRate = 100;
constexpr std::uint32_t kMaxRate = 50'000'000;
// The range of an FTDI bridge's latency timer.
constexpr std::uint32_t kMaxLatencyMs = 255;
// A read of more than the largest chip is never served, so no flip or slip lies beyond it.
constexpr std::uint32_t kLargestRead = 16 * 1024 * 1024;
// Enough flipped bits per read to wreck any image, few enough to draw at once.
constexpr std::uint32_t kMostFlips = 65536;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const auto at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool parseDecimal(std::string_view text, std::uint32_t& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

bool parseHex(std::string_view text, std::vector<std::uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = chipbench::HexDigitValue(text[i]);
    const int low = chipbench::HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return true;
}

// The most chips one socket sees in a run, and the longest change between two of them.
constexpr std::uint32_t kMostChips = 100'000;
constexpr std::uint32_t kMostSwapRequests = 1000;

// One to eight hexadecimal digits, without a prefix.
bool parseAddress(std::string_view text, std::uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return ec == std::errc{} && end == text.data() + text.size();
}

// A number of bytes from 1 to 16 MiB, with K or M after it if need be.
bool parseSize(std::string_view text, std::uint32_t& value) {
  std::uint32_t unit = 1;
  if (text.ends_with('K') || text.ends_with('k')) unit = 1024;
  if (text.ends_with('M') || text.ends_with('m')) unit = 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  std::uint32_t number = 0;
  if (!parseDecimal(text, number) || number == 0 || number > kLargestRead / unit) return false;
  value = number * unit;
  return true;
}

// "0x" and hexadecimal digits, or a decimal number.
bool parseHexOrDecimal(std::string_view text, std::uint32_t& value) {
  if (text.starts_with("0x") || text.starts_with("0X")) return parseAddress(text.substr(2), value);
  return parseDecimal(text, value);
}

// Exactly six hexadecimal digits.
bool parseJedecId(std::string_view text, std::uint32_t& value) {
  std::vector<std::uint8_t> bytes;
  if (text.size() != 6 || !parseHex(text, bytes)) return false;
  value = std::uint32_t{bytes[0]} << 16 | std::uint32_t{bytes[1]} << 8 | bytes[2];
  return true;
}

bool parseFault(std::string_view text, Fault& fault, std::string& error) {
  std::string_view spec = text;
  if (const auto at = spec.find('@'); at != std::string_view::npos) {
    if (!parseDecimal(spec.substr(at + 1), fault.at) || fault.at == 0) {
      error = "the occurrence after '@' must be a number from 1 up: '" + quoted(text) + "'";
      return false;
    }
    spec = spec.substr(0, at);
  }
  std::string_view argument;
  bool hasArgument = false;
  if (const auto colon = spec.find(':'); colon != std::string_view::npos) {
    argument = spec.substr(colon + 1);
    hasArgument = true;
    spec = spec.substr(0, colon);
  }
  const auto* kind = std::find_if(kFaultKinds.begin(), kFaultKinds.end(),
                                  [&](const FaultKind& k) { return k.name == spec; });
  if (kind == kFaultKinds.end()) {
    error = "unknown fault '" + quoted(spec) + "'";
    return false;
  }
  fault.kind = std::string(spec);
  bool ok = true;
  switch (kind->argument) {
    case Argument::None:
      ok = !hasArgument;
      break;
    case Argument::Hex:
      ok = hasArgument && parseHex(argument, fault.bytes);
      break;
    case Argument::Decimal:
      ok = hasArgument && parseDecimal(argument, fault.number) && fault.number <= kind->largest;
      break;
    case Argument::Text:
      ok = hasArgument && !argument.empty() && argument.size() <= 16;
      fault.text = std::string(argument);
      break;
    case Argument::Address:
      ok = hasArgument && parseAddress(argument, fault.number);
      break;
    case Argument::Jedec:
      ok = hasArgument && parseHex(argument, fault.bytes) && fault.bytes.size() == 3;
      break;
  }
  if (!ok) {
    error = "bad argument for fault '" + fault.kind + "': '" + quoted(text) + "'";
    if (kind->argument == Argument::Decimal) {
      error += " (a number from 0 to " + std::to_string(kind->largest) + ")";
    }
  }
  return ok;
}

bool parseDevices(std::string_view value, std::vector<DeviceKind>& devices, std::string& error) {
  devices.clear();
  if (value == "none") return true;
  const std::vector<std::string_view> names = split(value, '+');
  if (names.size() > kMostDevices) {
    error = "too many devices: at most " + std::to_string(kMostDevices);
    return false;
  }
  for (std::string_view name : names) {
    if (name == "programmer") {
      devices.push_back(DeviceKind::Programmer);
    } else if (name == "bootloader") {
      devices.push_back(DeviceKind::Bootloader);
    } else if (name == "other") {
      devices.push_back(DeviceKind::Other);
    } else {
      error = "unknown device '" + quoted(name) + "' (programmer, bootloader, other or none)";
      return false;
    }
  }
  return true;
}

// The longest stale or erase time a setting may ask for: beyond the slowest real chip erase.
constexpr std::uint32_t kMostMilliseconds = 600'000;

bool parseStale(std::string_view value, Config& config) {
  const auto colon = value.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = value.substr(0, colon);
  if (kind == "read") {
    config.stale = StaleWork::Read;
  } else if (kind == "upload") {
    config.stale = StaleWork::Upload;
  } else if (kind == "erase") {
    config.stale = StaleWork::Erase;
  } else {
    return false;
  }
  return parseDecimal(value.substr(colon + 1), config.staleAmount) && config.staleAmount > 0 &&
         (config.stale != StaleWork::Erase || config.staleAmount <= kMostMilliseconds);
}

bool apply(Config& config, std::string_view key, std::string_view value, std::string& error) {
  const auto bad = [&](std::string_view expected) {
    error = "bad value '" + quoted(value) + "' for " + quoted(key) + " (expected " +
            std::string(expected) + ")";
    return false;
  };
  if (key == "devices") return parseDevices(value, config.devices, error);
  if (key == "firmware") {
    if (value.size() != 3) return bad("three characters, e.g. 141");
    config.firmware = std::string(value);
  } else if (key == "supply") {
    if (value != "3.3" && value != "5") return bad("3.3 or 5");
    config.fiveVolt = value == "5";
  } else if (key == "chip") {
    if (value.empty()) return bad("a chip name such as W25Q64 or 24C02");
    config.chip = std::string(value);
  } else if (key == "jedec") {
    std::uint32_t id = 0;
    if (!parseJedecId(value, id)) return bad("six hexadecimal digits, e.g. EF6017");
    config.jedec = id;
  } else if (key == "size") {
    std::uint32_t bytes = 0;
    if (!parseSize(value, bytes)) return bad("bytes from 1 to 16M, with K or M if need be");
    config.size = bytes;
  } else if (key == "org") {
    if (value != "8" && value != "16") return bad("8 or 16");
    config.org = value == "16" ? 16 : 8;
  } else if (key == "socket") {
    if (value != "A" && value != "B") return bad("A or B");
    config.socket = value[0];
  } else if (key == "fill") {
    if (value == "ff") {
      config.fill = Fill::Erased;
    } else if (value == "zero") {
      config.fill = Fill::Zero;
    } else if (value == "pattern") {
      config.fill = Fill::Pattern;
    } else {
      return bad("ff, zero or pattern");
    }
  } else if (key == "image") {
    if (value.empty()) return bad("a file name");
    config.image = std::string(value);
  } else if (key == "flaky") {
    if (!parseDecimal(value, config.flaky) || config.flaky < 1 || config.flaky > kMostFlips) {
      return bad("the bits flipped per read, from 1 to 65536");
    }
  } else if (key == "seed") {
    if (!parseDecimal(value, config.seed)) return bad("a seed, a decimal number");
  } else if (key == "slip") {
    std::uint32_t address = 0;
    if (!parseHexOrDecimal(value, address) || address >= kLargestRead) {
      return bad("an address below 16 MiB, decimal or hexadecimal after 0x");
    }
    config.slip = address;
  } else if (key == "fault") {
    for (std::string_view part : split(value, '+')) {
      Fault fault;
      if (!parseFault(part, fault, error)) return false;
      config.faults.push_back(std::move(fault));
    }
  } else if (key == "trace") {
    if (value.empty()) return bad("a file name");
    config.trace = std::string(value);
  } else if (key == "rate") {
    if (!parseDecimal(value, config.rate) || config.rate < kMinRate || config.rate > kMaxRate) {
      return bad("bytes per second from 100 to 50000000");
    }
  } else if (key == "latency") {
    if (!parseDecimal(value, config.latencyMs) || config.latencyMs < 1 ||
        config.latencyMs > kMaxLatencyMs) {
      return bad("milliseconds from 1 to 255");
    }
  } else if (key == "jitter") {
    std::uint32_t seed = 0;
    if (!parseDecimal(value, seed)) return bad("a seed, a decimal number");
    config.jitterSeed = seed;
  } else if (key == "tick-ms") {
    std::uint32_t ms = 0;
    if (!parseDecimal(value, ms) || ms < 1 || ms > 10'000)
      return bad("milliseconds from 1 to 10000");
    config.tickMs = ms;
  } else if (key == "erase-tail-ms") {
    if (!parseDecimal(value, config.eraseTailMs) || config.eraseTailMs > kMostMilliseconds) {
      return bad("milliseconds from 0 to 600000");
    }
  } else if (key == "stale") {
    if (!parseStale(value, config)) {
      return bad("read:BYTES, upload:BYTES or erase:MILLISECONDS (at most 600000), above 0");
    }
  } else if (key == "chips") {
    if (!parseDecimal(value, config.chips) || config.chips == 0 || config.chips > kMostChips) {
      return bad("the chips the socket holds in turn, from 1 to 100000");
    }
  } else if (key == "swap") {
    if (!parseDecimal(value, config.swap) || config.swap == 0 || config.swap > kMostSwapRequests) {
      return bad("the ID requests that find the socket empty between chips, from 1 to 1000");
    }
  } else if (key == "cut-upload") {
    if (!parseDecimal(value, config.cutUpload) || config.cutUpload == 0) {
      return bad("the number of the upload's OUT transfer that fails, from 1 up");
    }
  } else {
    error =
        "unknown key '" + quoted(key) +
        "' (devices, firmware, supply, chip, jedec, size, org, socket, fill, image, flaky, seed, "
        "slip, fault, trace, rate, latency, jitter, tick-ms, erase-tail-ms, stale, "
        "cut-upload, chips, swap, busy)";
    return false;
  }
  return true;
}

// An empty socket has no bytes to keep in a file and no ID to answer.
bool fitsSocket(const Config& config, std::string& error) {
  if (!config.emptySocket()) return true;
  for (const auto& [key, given] :
       {std::pair{"image", !config.image.empty()}, std::pair{"jedec", config.jedec.has_value()},
        std::pair{"size", config.size.has_value()}, std::pair{"chips", config.chips != 0}}) {
    if (given) {
      error = std::string(key) + " needs a chip, not chip=none";
      return false;
    }
  }
  return true;
}

}  // namespace

const Fault* Config::fault(std::string_view kind) const {
  const auto it =
      std::find_if(faults.begin(), faults.end(), [&](const Fault& f) { return f.kind == kind; });
  return it == faults.end() ? nullptr : &*it;
}

const Fault* Config::faultAt(std::string_view kind, std::uint32_t occurrence) const {
  const Fault* found = fault(kind);
  return found != nullptr && (found->at == 0 || found->at == occurrence) ? found : nullptr;
}

std::optional<Config> parseConfig(std::string_view text, std::string& error) {
  Config config;
  if (text.empty()) return config;
  for (std::string_view setting : split(text, ',')) {
    if (setting == "busy") {
      config.busy = true;
      continue;
    }
    const auto equals = setting.find('=');
    if (equals == std::string_view::npos) {
      error = "expected key=value, got '" + quoted(setting) + "'";
      return std::nullopt;
    }
    if (!apply(config, setting.substr(0, equals), setting.substr(equals + 1), error)) {
      return std::nullopt;
    }
  }
  if (!fitsSocket(config, error)) return std::nullopt;
  return config;
}

namespace {

// The pattern is one 64 KiB run of bytes, started a little further on in each 64 KiB block:
// every byte changes, no two 256-byte pages of a 16 MiB chip are alike, and no power of two
// up to 16 MiB is a period, so a read that wraps round a smaller chip shows as mirrored.
constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kLongestShift = 255;

std::uint8_t patternRunByte(std::size_t at) {
  return static_cast<std::uint8_t>(at * 7 + (at >> 8) * 13 + 0x5A);
}

// A different shift for each of the 256 blocks of the largest chip; 157 being odd, the 256
// shifts are all different, and the byte before each block's first differs from it.
std::size_t patternShift(std::size_t address) {
  return ((address / kBlock) * 157) & kLongestShift;
}

}  // namespace

std::uint8_t fillByte(Fill fill, std::size_t address) {
  switch (fill) {
    case Fill::Erased:
      return 0xFF;
    case Fill::Zero:
      return 0x00;
    case Fill::Pattern:
      return patternRunByte(address % kBlock + patternShift(address));
  }
  return 0xFF;
}

void fillRuns(Fill fill, std::size_t address, std::size_t count,
              const std::function<void(std::span<const std::uint8_t>)>& sink) {
  // The runs come from one block of each fill, made once; the pattern's is longer by the
  // longest shift.
  const auto run = [](Fill f, std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t a = 0; a < bytes.size(); ++a) {
      bytes[a] = f == Fill::Pattern ? patternRunByte(a) : fillByte(f, a);
    }
    return bytes;
  };
  static const std::array<std::vector<std::uint8_t>, 3> runs{
      run(Fill::Erased, kBlock), run(Fill::Zero, kBlock),
      run(Fill::Pattern, kBlock + kLongestShift)};
  const std::span<const std::uint8_t> bytes = runs[static_cast<std::size_t>(fill)];
  for (std::size_t done = 0; done < count;) {
    const std::size_t at = address + done;
    const std::size_t offset = at % kBlock;
    const std::size_t length = std::min(count - done, kBlock - offset);
    const std::size_t shift = fill == Fill::Pattern ? patternShift(at) : 0;
    sink(bytes.subspan(offset + shift, length));
    done += length;
  }
}

void fillBytes(Fill fill, std::size_t address, std::span<std::uint8_t> out) {
  auto at = out.begin();
  fillRuns(fill, address, out.size(),
           [&](std::span<const std::uint8_t> run) { at = std::copy(run.begin(), run.end(), at); });
}

}  // namespace emu
