// SPDX-License-Identifier: GPL-3.0-or-later
// The checksums over the largest chip: SHA-256 in memory beside the sha256sum program on the
// same bytes in a file on tmpfs, in the same run, and all five checksums read once per piece
// beside each algorithm reading the whole image in turn.
// Goal: SHA-256 of 16 MiB within 1.2x of sha256sum's time (`ms ratio` at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chipbench/buffer/checksum_variants.h"
#include "chipbench/buffer/checksums.h"

#include "bench/buffer/largest_chip_image.h"
#include "bench/common/child_run.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;

// The image as a file for sha256sum, on tmpfs where there is one, so that neither program
// waits for a disk.
class ImageFile {
 public:
  explicit ImageFile(const std::vector<std::uint8_t>& image) {
    const fs::path shm = "/dev/shm";
    path_ = (fs::is_directory(shm) ? shm : fs::temp_directory_path()) / "checksums-bench.bin";
    std::FILE* file = std::fopen(path_.c_str(), "wb");
    written_ = file != nullptr && std::fwrite(image.data(), 1, image.size(), file) == image.size();
    if (file != nullptr) written_ = std::fclose(file) == 0 && written_;
  }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile() { fs::remove(path_); }

  [[nodiscard]] bool written() const { return written_; }
  [[nodiscard]] std::string path() const { return path_.string(); }

 private:
  fs::path path_;
  bool written_ = false;
};

// Each run: the SHA-256 of the image in this process, then sha256sum over its file. The
// iteration's time is ours; the counters are the medians of both.
void Sha256BesideSha256sum(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const ImageFile file(image);
  const std::string program = benchsupport::FindProgram("sha256sum");
  if (!file.written()) {
    state.SkipWithError("cannot write the image file");
    return;
  }
  std::vector<double> ours;
  std::vector<double> theirs;
  std::vector<double> theirCpu;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(Sha256(image));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / 1000);
    ours.push_back(took.count());
    if (program.empty()) continue;
    const benchsupport::ChildRun run = benchsupport::RunMeasured({program, file.path()});
    if (!run.succeeded()) {
      state.SkipWithError(("sha256sum ended with " + std::to_string(run.exitCode)).c_str());
      return;
    }
    theirs.push_back(run.wallMs);
    theirCpu.push_back(run.cpuMs);
  }
  const double ms = benchsupport::Median(ours);
  state.counters["chipbench ms"] = ms;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
  if (program.empty()) {
    state.SetLabel("reference missing: sha256sum is not installed");
    return;
  }
  const double reference = benchsupport::Median(theirs);
  state.counters["sha256sum ms"] = reference;
  state.counters["sha256sum CPU ms"] = benchsupport::Median(theirCpu);
  state.counters["ms ratio"] = reference > 0 ? ms / reference : 0;
}
BENCHMARK(Sha256BesideSha256sum)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void AllFivePerAlgorithm(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  for (auto _ : state) benchmark::DoNotOptimize(ChecksumsPerAlgorithm(image));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(AllFivePerAlgorithm)->Unit(benchmark::kMillisecond);

// The argument is the piece in KiB; ComputeChecksums uses kChecksumPiece.
void AllFiveInPieces(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const auto piece = static_cast<std::size_t>(state.range(0)) << 10;
  for (auto _ : state) benchmark::DoNotOptimize(ChecksumsInPieces(image, piece));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(AllFiveInPieces)->RangeMultiplier(4)->Range(4, 4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chipbench
