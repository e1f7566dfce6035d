// SPDX-License-Identifier: GPL-3.0-or-later
// run_measured PROGRAM [ARGUMENTS...]: runs the program and writes on descriptor 3 what it
// cost: "<wait status> <wall us> <user us> <system us> <peak resident KiB>". A program's peak
// resident memory starts at the peak of the process that spawned it (exec keeps the high-water
// mark of the memory it replaces), so a benchmark spawning directly would stand under every
// figure; this launcher is small and stands in between.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>

extern char** environ;

namespace {

long long Microseconds(const timeval& time) {
  return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec;
}

long long MicrosecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec - start.tv_sec) * 1000000 +
         (now.tv_nsec - start.tv_nsec) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: run_measured PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
  }
  // The report's pipe stays out of the program, so that it ends when this launcher does.
  fcntl(3, F_SETFD, FD_CLOEXEC);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child = 0;
  int status = 0;
  rusage usage{};
  if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0 ||
      wait4(child, &status, 0, &usage) != child) {
    dprintf(3, "not-started\n");
    return 127;
  }
  dprintf(3, "%d %lld %lld %lld %ld\n", status, MicrosecondsSince(start),
          Microseconds(usage.ru_utime), Microseconds(usage.ru_stime), usage.ru_maxrss);
  return 0;
}
