// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli as a whole process on the emulated W25Q128 (16 MiB), beside flashrom's dummy
// programmer emulating a W25Q128FV in the same run: peak resident memory (ru_maxrss) and CPU
// time (user + system) of `read`, `write` (with its verify) and `erase` beside flashrom's -r,
// -w and -E, and of `version` and `--version` beside `flashrom --version`; `list`, `--help` and
// `doctor` alone. Each figure is the median of the runs. flashrom is another program that only
// gives a yardstick; where it is not installed (the Debian package flashrom; `scripts/setup
// --bench`) the label says so and its counters are missing.
// Goals: the peak memory of read, write and erase at most flashrom's; the CPU of `version`
// under 30 ms; the read's CPU under flashrom's; list, --help and doctor allocate no chip image:
// their peak stays near `--version`'s (doctor on the emulated programmer plus its chip's 16 MiB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/common/child_run.h"

namespace {

namespace fs = std::filesystem;
using benchsupport::ChildRun;

constexpr std::size_t kSize = 16 * 1024 * 1024;

fs::path Scratch(const char* name) {
  const fs::path shm = "/dev/shm";
  return (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / name;
}

const std::string kImage = Scratch("beside-flashrom-image.bin").string();
const std::string kChipbenchRead = Scratch("beside-flashrom-chipbench.bin").string();
const std::string kFlashromRead = Scratch("beside-flashrom-flashrom.bin").string();

// The device commands run on the emulated W25Q128, as flashrom's on its dummy chip: both
// figures hold the emulated chip's 16 MiB. chipbench-cli keeps no copy of its reads in the home
// folder.
const std::vector<std::string> kEmulated = {"MORVA_EMULATOR=chip=W25Q128,fill=pattern",
                                            "CHIPBENCH_KEEP_READS=0"};
// The commands that need no device run as a user runs them, without the emulator.
const std::vector<std::string> kNoEmulator = {"MORVA_EMULATOR"};

struct Pair {
  std::vector<std::string> chipbench;  // chipbench-cli's words
  std::vector<std::string> environment;
  std::vector<std::string> flashrom;  // flashrom's, or none for no reference
  int exitCode = 0;                   // chipbench-cli's
};

const std::vector<std::string> kDummy = {"-p", "dummy:emulate=W25Q128FV"};

std::vector<std::string> Flashrom(std::vector<std::string> words) {
  words.insert(words.begin(), kDummy.begin(), kDummy.end());
  return words;
}

const Pair kRead{{"read", "W25Q128", kChipbenchRead}, kEmulated, Flashrom({"-r", kFlashromRead})};
const Pair kWrite{{"write", "W25Q128", kImage, "--yes"}, kEmulated, Flashrom({"-w", kImage})};
const Pair kErase{{"erase", "W25Q128", "--yes"}, kEmulated, Flashrom({"-E"})};
const Pair kVersion{{"version"}, kEmulated, {"--version"}};
const Pair kProgramVersion{{"--version"}, kNoEmulator, {"--version"}};
const Pair kList{{"list"}, kNoEmulator, {}};
const Pair kHelp{{"--help"}, kNoEmulator, {}};
const Pair kDoctor{{"doctor"}, kEmulated, {}};
// No device at all: exit code 4, and only doctor's own memory.
const Pair kDoctorAlone{{"doctor"}, {"MORVA_EMULATOR=devices=none"}, {}, 4};

// A random image for both programs to write, on tmpfs.
struct InputImage {
  InputImage() {
    std::vector<char> bytes(kSize);
    std::mt19937 random(7);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(random()); });
    std::FILE* file = std::fopen(kImage.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  ~InputImage() {
    fs::remove(kImage);
    fs::remove(kChipbenchRead);
    fs::remove(kFlashromRead);
  }
};

struct Figures {
  std::vector<double> cpuMs;
  std::vector<double> peakMiB;
  void add(const ChildRun& run) {
    cpuMs.push_back(run.cpuMs);
    peakMiB.push_back(run.peakMiB);
  }
};

void BesideFlashrom(benchmark::State& bench, const Pair& pair) {
  const InputImage image;
  const std::string flashrom = benchsupport::FindProgram("flashrom");
  const bool reference = !pair.flashrom.empty() && !flashrom.empty();
  std::vector<std::string> chipbenchWords{CHIPBENCH_CLI_BINARY};
  chipbenchWords.insert(chipbenchWords.end(), pair.chipbench.begin(), pair.chipbench.end());
  std::vector<std::string> flashromWords{flashrom};
  flashromWords.insert(flashromWords.end(), pair.flashrom.begin(), pair.flashrom.end());
  Figures chipbench;
  Figures other;
  std::string flashromFailure;
  for (auto _ : bench) {
    const ChildRun run = benchsupport::RunMeasured(chipbenchWords, pair.environment);
    if (!run.started || run.exitCode != pair.exitCode) {
      bench.SkipWithError(("chipbench-cli ended with " + std::to_string(run.exitCode)).c_str());
      break;
    }
    bench.SetIterationTime(run.wallMs / 1000);
    chipbench.add(run);
    if (!reference) continue;
    const ChildRun yardstick = benchsupport::RunMeasured(flashromWords);
    if (yardstick.succeeded()) {
      other.add(yardstick);
    } else {
      flashromFailure = "flashrom ended with " + std::to_string(yardstick.exitCode);
    }
  }
  const double cpu = benchsupport::Median(chipbench.cpuMs);
  const double peak = benchsupport::Median(chipbench.peakMiB);
  bench.counters["CPU ms"] = cpu;
  bench.counters["peak MiB"] = peak;
  if (pair.flashrom.empty()) return;
  if (!reference || !flashromFailure.empty()) {
    bench.counters["flashrom missing"] = 1;
    bench.SetLabel(reference ? flashromFailure + "; no reference"
                             : "reference missing: flashrom is not installed");
    return;
  }
  const double otherCpu = benchsupport::Median(other.cpuMs);
  const double otherPeak = benchsupport::Median(other.peakMiB);
  bench.counters["flashrom CPU ms"] = otherCpu;
  bench.counters["flashrom peak MiB"] = otherPeak;
  bench.counters["CPU ratio"] = otherCpu > 0 ? cpu / otherCpu : 0;
  bench.counters["peak ratio"] = otherPeak > 0 ? peak / otherPeak : 0;
}

void Runs(benchmark::internal::Benchmark* bench, int runs) {
  bench->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
}
void FiveRuns(benchmark::internal::Benchmark* bench) {
  Runs(bench, 5);
}
void TwentyRuns(benchmark::internal::Benchmark* bench) {
  Runs(bench, 20);
}

BENCHMARK_CAPTURE(BesideFlashrom, read, kRead)->Apply(FiveRuns);
BENCHMARK_CAPTURE(BesideFlashrom, write, kWrite)->Apply(FiveRuns);
BENCHMARK_CAPTURE(BesideFlashrom, erase, kErase)->Apply(FiveRuns);
BENCHMARK_CAPTURE(BesideFlashrom, version, kVersion)->Apply(TwentyRuns);
BENCHMARK_CAPTURE(BesideFlashrom, program_version, kProgramVersion)->Apply(TwentyRuns);
BENCHMARK_CAPTURE(BesideFlashrom, list, kList)->Apply(TwentyRuns);
BENCHMARK_CAPTURE(BesideFlashrom, help, kHelp)->Apply(TwentyRuns);
BENCHMARK_CAPTURE(BesideFlashrom, doctor, kDoctor)->Apply(TwentyRuns);
BENCHMARK_CAPTURE(BesideFlashrom, doctor_no_device, kDoctorAlone)->Apply(TwentyRuns);

}  // namespace
