// SPDX-License-Identifier: GPL-3.0-or-later
// A whole 16 MiB Read and Program (with its verify pass) through the desktop path (commands,
// runner, workers, progress dialog, message boxes) against the emulated programmer on a
// modelled link of 1 MB/s, its bridge and work jittered from a seed: the longest time the
// user-interface thread did not get to its event loop, and the total time. The same work on the
// simulated bus with the same seed, in modelled time, shows that both take one model of the
// bridge. The same operations straight on the link, without the
// window, give what the modelled link and programmer need by themselves; the transfer and
// programming time alone is shown as a counter, so the handshakes' latency cost shows too.
// A Read right after a 16 MiB read the host gave up shows that finding the programmer again
// (the rest of the stream, then its identity) keeps the user-interface thread free as well.
// The Read and the Program run 5 times each, in a new window each time; their rows
// "_min", "_median" and "_max" give the longest stall's spread. Goal: the longest stall under
// 16 ms (one frame at 60 Hz) in every run, that is the "_max" row. Beside it, "machine stall ms"
// is the longest a bare thread sleeping a millisecond at a time overslept in the same run, and
// "own stall ms" the longest part of a window stall that such a machine gap did not cover (one such
// thread is pinned to each CPU, and a window stall is weighed against the CPUs it left and
// woke on);
// "stall on CPU ms" and "stall queued ms" the most the window thread ran, and waited for a CPU,
// within one stall.
// Run with --benchmark_filter to pick one; each takes from a quarter of a minute to minutes
// (five Reads at one latency about one and a half, five Programs about eight).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/usb/simulated_programmer.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/ui/main_window.h"
#include "emulator/environment.h"
#include "emulator/link_time.h"
#include "emulator/programmer.h"

namespace chipbench {
namespace {

constexpr std::uint32_t kRate = benchsupport::kFifoRate;
constexpr std::uint32_t kSeed = 1;
constexpr std::uint32_t kChipSize = 16 * 1024 * 1024;
constexpr std::uint32_t kPages = kChipSize / 256;

using Clock = std::chrono::steady_clock;

// A time a thread meant to wake every millisecond did not get to run.
struct Gap {
  Clock::time_point from;
  Clock::time_point to;
  // Of a window gap, as the kernel counted the thread: running, and runnable but kept off a CPU.
  // The rest it slept, on a timer that came late or on something it waited for.
  Clock::duration onCpu{};
  Clock::duration queued{};
  // The CPUs the thread last ran on before and after it: a machine gap counts only there.
  int cpuBefore = -1;
  int cpuAfter = -1;
};

// The calling thread's time on a CPU and waiting in a run queue, from its schedstat.
class ThreadTimes {
 public:
  ThreadTimes() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
  ThreadTimes(const ThreadTimes&) = delete;
  ThreadTimes& operator=(const ThreadTimes&) = delete;
  ~ThreadTimes() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Both nothing when the kernel does not say.
  [[nodiscard]] std::pair<Clock::duration, Clock::duration> now() const {
    char text[96]{};
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    if (fd_ < 0 || ::pread(fd_, text, sizeof text - 1, 0) <= 0 ||
        std::sscanf(text, "%llu %llu", &running, &waiting) != 2) {
      return {};
    }
    return {std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
  }

 private:
  int fd_;
};

// Gaps shorter than this are no one's stall.
constexpr auto kGapWorthKeeping = std::chrono::milliseconds(2);

double Ms(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Ticks every millisecond on the user-interface thread and keeps its gaps; answers the result
// message so the command can end.
class StallMeter {
 public:
  StallMeter() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      const auto [onCpu, queued] = times_.now();
      longest_ = std::max(longest_, now - last_);
      const int cpu = sched_getcpu();
      if (now - last_ > kGapWorthKeeping) {
        gaps_.push_back({last_, now, onCpu - lastOnCpu_, queued - lastQueued_, lastCpu_, cpu});
      }
      last_ = now;
      lastCpu_ = cpu;
      lastOnCpu_ = onCpu;
      lastQueued_ = queued;
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        box->accept();
      }
    });
    timer_.start(1);
  }
  [[nodiscard]] const std::vector<Gap>& gaps() const { return gaps_; }
  [[nodiscard]] double longestMs() const { return Ms(longest_); }

 private:
  QTimer timer_;
  ThreadTimes times_;
  Clock::time_point last_ = Clock::now();
  Clock::duration lastOnCpu_ = times_.now().first;
  Clock::duration lastQueued_ = times_.now().second;
  int lastCpu_ = sched_getcpu();
  Clock::duration longest_{};
  std::vector<Gap> gaps_;
};

// Bare threads of the same process, one pinned to each CPU, that sleep a millisecond at a time
// beside the window. On a virtual machine a virtual CPU that the host does not run, or a kernel
// thread that does not yield, delays every timer on that CPU at once: a gap the thread of the
// window's CPU has at the same moment is the machine's, not the window's.
class MachineStallMeter {
 public:
  MachineStallMeter() {
    const int cpus = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int cpu = 0; cpu < cpus; ++cpu) threads_.emplace_back([this, cpu] { run(cpu); });
  }
  MachineStallMeter(const MachineStallMeter&) = delete;
  MachineStallMeter& operator=(const MachineStallMeter&) = delete;
  ~MachineStallMeter() { stopAndJoin(); }

  // The gaps of every CPU, once the threads have stopped.
  [[nodiscard]] std::vector<Gap> gaps() {
    stopAndJoin();
    std::vector<Gap> all;
    for (const std::vector<Gap>& gaps : gaps_) all.insert(all.end(), gaps.begin(), gaps.end());
    return all;
  }

 private:
  void run(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    const bool pinned = sched_setaffinity(0, sizeof set, &set) == 0;
    std::vector<Gap> gaps;
    while (!stop_.load()) {
      const Clock::time_point from = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const Clock::time_point to = Clock::now();
      if (to - from > kGapWorthKeeping + std::chrono::milliseconds(1)) {
        // A thread the kernel would not pin speaks for every CPU.
        gaps.push_back({from, to, {}, {}, pinned ? cpu : -1, pinned ? cpu : -1});
      }
    }
    const std::lock_guard lock(mutex_);
    gaps_.push_back(std::move(gaps));
  }
  void stopAndJoin() {
    stop_ = true;
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::vector<Gap>> gaps_;
  std::vector<std::thread> threads_;
};

double LongestMs(const std::vector<Gap>& gaps) {
  double longest = 0;
  for (const Gap& gap : gaps) longest = std::max(longest, Ms(gap.to - gap.from));
  return longest;
}

// The longest time the window thread ran, or waited for a CPU, within one of its gaps.
double LongestOnCpuMs(const std::vector<Gap>& gaps) {
  double longest = 0;
  for (const Gap& gap : gaps) longest = std::max(longest, Ms(gap.onCpu));
  return longest;
}
double LongestQueuedMs(const std::vector<Gap>& gaps) {
  double longest = 0;
  for (const Gap& gap : gaps) longest = std::max(longest, Ms(gap.queued));
  return longest;
}

// The longest part of a window gap that the machine's own gaps, on the CPUs the window thread
// left and woke on, do not cover.
double LongestOwnMs(const std::vector<Gap>& window, const std::vector<Gap>& machine) {
  double longest = 0;
  for (const Gap& gap : window) {
    std::vector<std::pair<Clock::time_point, Clock::time_point>> covered;
    for (const Gap& other : machine) {
      const bool sameCpu =
          other.cpuAfter < 0 || other.cpuAfter == gap.cpuBefore || other.cpuAfter == gap.cpuAfter;
      const auto from = std::max(gap.from, other.from);
      const auto to = std::min(gap.to, other.to);
      if (sameCpu && to > from) covered.emplace_back(from, to);
    }
    // Two CPUs' gaps can overlap: count the time they cover once.
    std::sort(covered.begin(), covered.end());
    Clock::duration shared{};
    Clock::time_point reached = gap.from;
    for (const auto& [from, to] : covered) {
      if (to <= reached) continue;
      shared += to - std::max(from, reached);
      reached = to;
    }
    longest = std::max(longest, Ms(gap.to - gap.from - shared));
  }
  return longest;
}

void Emulate(std::int64_t latency) {
  std::string error;
  d2xx::setBackend(emu::backendFromSetting(
      "devices=programmer,chip=W25Q128,fill=pattern,rate=" + std::to_string(kRate) +
          ",latency=" + std::to_string(latency) + ",jitter=" + std::to_string(kSeed),
      error));
}

const ChipTarget kChip{'A', 4, kChipSize, 1600};

// The same work on the simulated bus: its modelled seconds.
double OnTheSimulatedBus(bool program, std::int64_t latency) {
  benchsupport::SimulatedProgrammer bus("chip=W25Q128,fill=pattern",
                                        static_cast<std::uint8_t>(latency), kSeed);
  std::vector<std::uint8_t> image(kChipSize, 0x5A);
  NoProgress progress;
  const double start = bus.seconds();
  if (program) std::ignore = programChip(bus.handle(), kChip, image.data(), progress);
  std::ignore = readChip(bus.handle(), kChip, image.data(), progress);
  return bus.seconds() - start;
}

void CompareWithTheSimulatedBus(benchmark::State& bench, bool program, double seconds) {
  const double simulated = OnTheSimulatedBus(program, bench.range(0));
  bench.counters["simulated bus s"] = simulated;
  bench.counters["over that %"] = (seconds / simulated - 1) * 100;
}

// Starts a 16 MiB read on the link and gives it up after a few kilobytes, as after a time-out:
// the programmer streams on.
void AbandonARead(d2xx::Handle handle) {
  std::ignore = sendRequest(handle, kCmdFlashRead, 'A', std::vector<std::uint8_t>{0, 0, 1, 0});
  std::vector<std::uint8_t> part(64 * 1024);
  std::uint32_t got = 0;
  std::ignore = d2xx::setTimeouts(handle, 20, 0);
  std::ignore = linkRead(handle, part.data(), static_cast<std::uint32_t>(part.size()), got);
  std::ignore = d2xx::setTimeouts(handle, kLinkReadTimeoutMs, 0);
}

void RunCommand(benchmark::State& bench, CommandId command, double minimumSeconds,
                bool afterAnAbandonedRead = false) {
  Emulate(bench.range(0));
  AppState state;
  ui::MainWindow window(state);
  StartUp(state, window, 0x0409);
  // The transfer is measured, not the kept copy, and a benchmark writes nothing into the home.
  state.edit.keepReads = false;
  ConnectProgrammer(state, window, "http://127.0.0.1:9/update.dat");
  window.fitToContents();
  window.show();
  const int family = kFamilyCount - 1;  // the W25 flash
  const auto chips = familyChips(family);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    if (chips[i].name == "W25Q128") {
      window.combo(ControlId::FamilyCombo)->setCurrentIndex(family);
      window.combo(ControlId::ChipCombo)->setCurrentIndex(static_cast<int>(i));
    }
  }
  // An image to write: an erased one would be a question of its own before Load.
  std::fill_n(state.session.buffers.buffer.data(), kChipSize, std::uint8_t{0x5A});
  // The window idles after start-up before a user can ask for anything.
  QApplication::processEvents();
  double stall = 0;
  double machineStall = 0;
  double ownStall = 0;
  double onCpu = 0;
  double queued = 0;
  QElapsedTimer total;
  for (auto _ : bench) {
    if (afterAnAbandonedRead) AbandonARead(state.session.programmer.deviceHandle);
    MachineStallMeter machine;
    StallMeter meter;
    total.start();
    window.action(command)->trigger();
    bench.SetIterationTime(static_cast<double>(total.nsecsElapsed()) / 1e9);
    stall = std::max(stall, meter.longestMs());
    const std::vector<Gap> machineGaps = machine.gaps();
    machineStall = std::max(machineStall, LongestMs(machineGaps));
    ownStall = std::max(ownStall, LongestOwnMs(meter.gaps(), machineGaps));
    onCpu = std::max(onCpu, LongestOnCpuMs(meter.gaps()));
    queued = std::max(queued, LongestQueuedMs(meter.gaps()));
  }
  const double seconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
  // A question nobody answered, or a refusal, ends the command at once: nothing was measured.
  if (seconds < minimumSeconds / 2) bench.SkipWithError("the command ended before its transfer");
  bench.counters["longest stall ms"] = stall;
  bench.counters["machine stall ms"] = machineStall;
  bench.counters["own stall ms"] = ownStall;
  bench.counters["stall on CPU ms"] = onCpu;
  bench.counters["stall queued ms"] = queued;
  bench.counters["transfer and programming s"] = minimumSeconds;
  window.close();
  CompareWithTheSimulatedBus(bench, command == CommandId::Program, seconds);
}

// The same work on the link alone: no window, no worker, no progress.
void RunOnTheLink(benchmark::State& bench, bool program, double minimumSeconds) {
  Emulate(bench.range(0));
  d2xx::Handle handle = d2xx::kNoHandle;
  openProgrammer(0, handle);
  std::vector<std::uint8_t> image(kChipSize, 0x5A);
  NoProgress progress;
  QElapsedTimer total;
  for (auto _ : bench) {
    total.start();
    if (program) std::ignore = programChip(handle, kChip, image.data(), progress);
    std::ignore = readChip(handle, kChip, image.data(), progress);
    bench.SetIterationTime(static_cast<double>(total.nsecsElapsed()) / 1e9);
  }
  const double seconds = static_cast<double>(total.nsecsElapsed()) / 1e9;
  bench.counters["transfer and programming s"] = minimumSeconds;
  std::ignore = d2xx::close(handle);
  CompareWithTheSimulatedBus(bench, program, seconds);
}

double Seconds(emu::Time time) {
  return static_cast<double>(time.count()) / 1e9;
}

void Read16MiB(benchmark::State& bench) {
  RunCommand(bench, CommandId::Read, Seconds(emu::transferTime(kChipSize, kRate)));
}

// The image crosses twice, and every page is programmed in between, at its mean time.
const emu::Time kMeanPage = (emu::kPageProgram.low + emu::kPageProgram.high) / 2;

void ProgramAndVerify16MiB(benchmark::State& bench) {
  RunCommand(bench, CommandId::Program,
             Seconds(2 * emu::transferTime(kChipSize, kRate) + kPages * kMeanPage));
}

void ReadAfterAnAbandonedRead16MiB(benchmark::State& bench) {
  RunCommand(bench, CommandId::Read, Seconds(emu::transferTime(kChipSize, kRate)), true);
}

void LinkRead16MiB(benchmark::State& bench) {
  RunOnTheLink(bench, false, Seconds(emu::transferTime(kChipSize, kRate)));
}

void LinkProgramAndVerify16MiB(benchmark::State& bench) {
  RunOnTheLink(bench, true, Seconds(2 * emu::transferTime(kChipSize, kRate) + kPages * kMeanPage));
}

// Once each, with the latency timer at 1 and at 16 milliseconds.
void Once(benchmark::internal::Benchmark* bench) {
  bench->Arg(1)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

double Least(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}
double Most(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

// A stall comes and goes with the machine's load: five runs, with their spread.
void FiveTimes(benchmark::internal::Benchmark* bench) {
  Once(bench);
  bench->Repetitions(5)->ComputeStatistics("min", Least)->ComputeStatistics("max", Most);
}
BENCHMARK(Read16MiB)->Apply(FiveTimes);
BENCHMARK(ReadAfterAnAbandonedRead16MiB)->Apply(Once);
BENCHMARK(LinkRead16MiB)->Apply(Once);
BENCHMARK(ProgramAndVerify16MiB)->Apply(FiveTimes);
BENCHMARK(LinkProgramAndVerify16MiB)->Apply(Once);

}  // namespace
}  // namespace chipbench
