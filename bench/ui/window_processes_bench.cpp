// SPDX-License-Identifier: GPL-3.0-or-later
// The window in fresh processes (window_probe), beside a bare Qt main window with menu, tool
// and status bars in the same run; each figure is the median of the runs.
// StartUpBesideBareQt: from the spawn until the window is shown (loading the libraries counts)
// and the resident memory then; argument 0 without the emulator (no device: the search's
// message comes after), 1 with MORVA_EMULATOR=chip=W25Q128,fill=pattern.
// WindowMemoryBesideBareQt: the resident memory when shown, after choosing W25Q128, after a
// 16 MiB Read and after three more, on the emulated programmer; no read is kept in the home.
// Goals: start-up within 1.5x of the bare window's, the memory when shown within 1.5x of the
// bare window's, and a Read adds one chip image (about 16 MiB).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench/common/child_run.h"

namespace {

using benchsupport::ChildRun;
using benchsupport::Median;

const std::vector<std::string> kEmulated = {"MORVA_EMULATOR=chip=W25Q128,fill=pattern",
                                            "CHIPBENCH_KEEP_READS=0"};
const std::vector<std::string> kNoEmulator = {"MORVA_EMULATOR", "CHIPBENCH_KEEP_READS=0"};

// A step the probe reported: when its line arrived and the resident memory then.
struct Step {
  bool seen = false;
  double atMs = 0;
  double residentMiB = 0;
};

Step Find(const ChildRun& run, const std::string& name) {
  for (const auto& line : run.lines) {
    std::istringstream words(line.text);
    std::string step;
    long residentKiB = 0;
    if (words >> step >> residentKiB && step == name) {
      return {true, line.atMs, static_cast<double>(residentKiB) / 1024};
    }
  }
  return {};
}

ChildRun Probe(const char* mode, const std::vector<std::string>& environment) {
  return benchsupport::RunMeasured({WINDOW_PROBE_BINARY, mode}, environment, true);
}

void StartUpBesideBareQt(benchmark::State& bench) {
  const auto& environment = bench.range(0) != 0 ? kEmulated : kNoEmulator;
  std::vector<double> ms;
  std::vector<double> mib;
  std::vector<double> bareMs;
  std::vector<double> bareMib;
  for (auto _ : bench) {
    const Step bare = Find(Probe("bare", kNoEmulator), "shown");
    const Step window = Find(Probe("chipbench", environment), "shown");
    if (!bare.seen || !window.seen) {
      bench.SkipWithError("a window was not shown");
      return;
    }
    bench.SetIterationTime(window.atMs / 1000);
    ms.push_back(window.atMs);
    mib.push_back(window.residentMiB);
    bareMs.push_back(bare.atMs);
    bareMib.push_back(bare.residentMiB);
  }
  bench.counters["chipbench ms"] = Median(ms);
  bench.counters["bare Qt ms"] = Median(bareMs);
  bench.counters["ms ratio"] = Median(ms) / Median(bareMs);
  bench.counters["chipbench MiB"] = Median(mib);
  bench.counters["bare Qt MiB"] = Median(bareMib);
  bench.counters["MiB ratio"] = Median(mib) / Median(bareMib);
}
BENCHMARK(StartUpBesideBareQt)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void WindowMemoryBesideBareQt(benchmark::State& bench) {
  const std::vector<std::string> names = {"shown", "selected", "read", "reads4"};
  std::vector<std::vector<double>> mib(names.size());
  std::vector<double> bareMib;
  std::vector<double> peakMib;
  for (auto _ : bench) {
    const Step bare = Find(Probe("bare", kNoEmulator), "shown");
    const ChildRun run = Probe("chipbench-reads", kEmulated);
    bool complete = bare.seen && run.succeeded();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const Step step = Find(run, names[i]);
      complete = complete && step.seen;
      mib[i].push_back(step.residentMiB);
    }
    if (!complete) {
      bench.SkipWithError("the probe did not get through its steps");
      return;
    }
    bench.SetIterationTime(run.wallMs / 1000);
    bareMib.push_back(bare.residentMiB);
    peakMib.push_back(run.peakMiB);
  }
  const double bare = Median(bareMib);
  const double shown = Median(mib[0]);
  const double selected = Median(mib[1]);
  const double read = Median(mib[2]);
  const double reads4 = Median(mib[3]);
  bench.counters["bare Qt MiB"] = bare;
  bench.counters["shown MiB"] = shown;
  bench.counters["shown ratio"] = shown / bare;
  bench.counters["W25Q128 chosen MiB"] = selected;
  bench.counters["after a Read MiB"] = read;
  bench.counters["after 4 Reads MiB"] = reads4;
  bench.counters["a Read adds MiB"] = read - selected;
  bench.counters["each further Read adds MiB"] = (reads4 - read) / 3;
  bench.counters["peak MiB"] = Median(peakMib);
}
BENCHMARK(WindowMemoryBesideBareQt)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
