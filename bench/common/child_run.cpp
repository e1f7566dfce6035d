// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/common/child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

// Runs a program through the launcher at RUN_MEASURED_BINARY and turns the five figures it reports
// on descriptor 3 into a ChildRun. RunMeasured builds the argument and environment lists, spawns
// the launcher, closes its own write ends, drains the pipes and reaps the launcher before it
// parses the report. A failed pipe, spawn or report returns a ChildRun with started still false.
// FindProgram and Median work independently of that path.
extern char** environ;

namespace benchsupport {
namespace {

std::vector<std::string> ChangedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) result.emplace_back(*entry);
  for (const std::string& change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // The '=' must follow the name directly, so a change to PATH leaves PATHEXT alone. Erasing
    // first also lets a later change replace an earlier one of the same name.
    std::erase_if(result, [&](const std::string& entry) {
      return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
             entry[name.size()] == '=';
    });
    // A bare "NAME" is no longer than its name, so it stays removed; "NAME=" is one longer and
    // sets an empty value.
    if (change.size() > name.size()) result.push_back(change);
  }
  return result;
}

// The pointers lead into the strings of `words`, which must outlive the result and stay
// unmodified. The closing null ends the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> result;
  for (std::string& word : words) result.push_back(word.data());
  result.push_back(nullptr);
  return result;
}

// Reads the pipe to its end; with `lines`, each line with the time it arrived.
std::string ReadAll(int descriptor, std::chrono::steady_clock::time_point spawned,
                    std::vector<ChildLine>* lines) {
  std::string text;
  std::string partial;
  char chunk[4096];
  for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) != 0;) {
    if (got < 0) continue;  // interrupted
    const double atMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - spawned)
            .count();
    text.append(chunk, static_cast<std::size_t>(got));
    if (lines == nullptr) continue;
    partial.append(chunk, static_cast<std::size_t>(got));
    // A line split across two reads waits in `partial` and gets the time of the read that brought
    // its newline; lines from one read share a time.
    for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
      lines->push_back({atMs, partial.substr(0, end)});
      partial.erase(0, end + 1);
    }
  }
  close(descriptor);
  return text;
}

}  // namespace

ChildRun RunMeasured(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, bool keepOutput) {
  ChildRun run;
  int report[2];
  int output[2] = {-1, -1};
  if (pipe2(report, O_CLOEXEC) != 0) return run;
  if (keepOutput && pipe2(output, O_CLOEXEC) != 0) {
    close(report[0]);
    close(report[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (keepOutput) {
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, report[1], 3);

  std::vector<std::string> words{RUN_MEASURED_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables = ChangedEnvironment(environment);
  const auto argv = Pointers(words);
  const auto envp = Pointers(variables);
  const auto spawned = std::chrono::steady_clock::now();
  pid_t launcher = 0;
  const int spawnStatus =
      posix_spawn(&launcher, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The read ends report end of file once no writer is left, so the parent's copies must go before
  // ReadAll.
  close(report[1]);
  if (keepOutput) close(output[1]);
  // Output is drained before the report, because a program blocked on a full pipe would never end
  // and the launcher reports after it ends.
  if (keepOutput) ReadAll(output[0], spawned, &run.lines);
  std::istringstream figures(ReadAll(report[0], spawned, nullptr));
  if (spawnStatus != 0) return run;
  int status = 0;
  waitpid(launcher, &status, 0);

  int childStatus = 0;
  long long wallUs = 0;
  long long userUs = 0;
  long long systemUs = 0;
  long long peakKiB = 0;
  // The launcher's "not-started" does not parse as a number, so it ends here.
  if (!(figures >> childStatus >> wallUs >> userUs >> systemUs >> peakKiB)) return run;
  run.started = true;
  // A program killed by a signal counts as started, with exit code -1.
  run.exitCode = WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -1;
  run.wallMs = static_cast<double>(wallUs) / 1000;
  run.cpuMs = static_cast<double>(userUs + systemUs) / 1000;
  run.peakMiB = static_cast<double>(peakKiB) / 1024;
  return run;
}

std::string FindProgram(const std::string& name) {
  std::string folders = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/sbin";
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    // An unset PATH gives ":/usr/sbin:/sbin", whose first folder is empty.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) return *middle;
  // With an even count, nth_element leaves the lower half before `middle`: for 4, 1, 3, 2 that is
  // 3 and the largest below it 2, giving 2.5.
  return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

}  // namespace benchsupport
