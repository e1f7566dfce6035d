// SPDX-License-Identifier: GPL-3.0-or-later
// What chipbench-cli costs over the bare link: a whole 16 MiB read and write (with its verify
// pass) through the in-process entry against the same calls made directly, both on the
// emulated programmer; and the start-up of the built program for `list`. Goals: under 5 %
// overhead, under 20 ms start-up. beside_flashrom_bench.cpp runs the built program's commands
// beside flashrom.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bench/common/child_run.h"
#include "chipbench/buffer/binary_file.h"
#include "chipbench/cli/cli_run.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"
#include "emulator/environment.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSize = 16 * 1024 * 1024;

// tmpfs where there is one, so the file system does not dominate the figures.
fs::path Scratch(const char* name) {
  const fs::path shm = "/dev/shm";
  return (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / name;
}

// Argument 0: replies at once, so only the host's work counts; otherwise the link's rate in
// bytes per second, with the programmer's page times, as a real run sees it.
struct Emulator {
  explicit Emulator(std::int64_t rate) {
    std::string error;
    std::string setting = "chip=W25Q128,fill=pattern";
    if (rate != 0) setting += ",rate=" + std::to_string(rate);
    d2xx::setBackend(emu::backendFromSetting(setting, error));
    std::mt19937 random(7);
    std::generate(image.begin(), image.end(), [&] { return static_cast<std::uint8_t>(random()); });
    std::ignore = chipbench::WriteFileAtomically(file, image);
  }
  ~Emulator() {
    fs::remove(file);
    fs::remove(Scratch("cli-bench-read.bin"));
  }

  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kSize);
  fs::path file = Scratch("cli-bench-image.bin");
};

int Cli(const std::vector<std::string>& words) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  const chipbench::cli::Console console{out, err, in, false, false};
  return chipbench::cli::RunCli(words, console, [](const char*) -> const char* { return nullptr; });
}

void BM_LinkRead16MB(benchmark::State& state) {
  Emulator emulator(state.range(0));
  d2xx::Handle handle = d2xx::kNoHandle;
  std::ignore = d2xx::open(0, handle);
  std::ignore = d2xx::setTimeouts(handle, 2000, 0);
  std::vector<std::uint8_t> back(kSize);
  chipbench::NoProgress progress;
  for (auto _ : state) {
    if (chipbench::readChip(handle, {'A', 4, kSize, 1600}, back.data(), progress) != 0) {
      state.SkipWithError("read failed");
    }
  }
  std::ignore = d2xx::close(handle);
}

void BM_CliRead16MB(benchmark::State& state) {
  Emulator emulator(state.range(0));
  const std::string target = Scratch("cli-bench-read.bin").string();
  for (auto _ : state) {
    if (Cli({"read", "W25Q128", target}) != 0) state.SkipWithError("read failed");
  }
}

// Program, then the read-back verify, as `write` does.
void BM_LinkWrite16MB(benchmark::State& state) {
  Emulator emulator(state.range(0));
  d2xx::Handle handle = d2xx::kNoHandle;
  std::ignore = d2xx::open(0, handle);
  std::ignore = d2xx::setTimeouts(handle, 2000, 0);
  std::vector<std::uint8_t> back(kSize);
  chipbench::NoProgress progress;
  const chipbench::ChipTarget chip{'A', 4, kSize, 1600};
  for (auto _ : state) {
    if (chipbench::programChip(handle, chip, emulator.image.data(), progress) != 0 ||
        chipbench::readChip(handle, chip, back.data(), progress) != 0 ||
        !std::equal(back.begin(), back.end(), emulator.image.begin())) {
      state.SkipWithError("write failed");
    }
  }
  std::ignore = d2xx::close(handle);
}

void BM_CliWrite16MB(benchmark::State& state) {
  Emulator emulator(state.range(0));
  for (auto _ : state) {
    if (Cli({"write", "W25Q128", emulator.file.string()}) != 0) state.SkipWithError("write failed");
  }
}

// The whole program from exec to exit, listing the catalogue to /dev/null.
void BM_ListStartUp(benchmark::State& state) {
  for (auto _ : state) {
    const auto run = benchsupport::RunMeasured({CHIPBENCH_CLI_BINARY, "list"});
    if (!run.succeeded()) state.SkipWithError("list failed");
    state.SetIterationTime(run.wallMs / 1000);
  }
}

BENCHMARK(BM_LinkRead16MB)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliRead16MB)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkWrite16MB)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliWrite16MB)->Arg(0)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListStartUp)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
