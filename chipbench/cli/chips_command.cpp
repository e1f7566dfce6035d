// SPDX-License-Identifier: GPL-3.0-or-later
// The chips files for the CLI: loaded with their problems said, chips add and chips check.
#include "chipbench/cli/chips_command.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/chip_names.h"
#include "chipbench/user_chips/chips_file.h"
#include "chipbench/user_chips/user_chips.h"

namespace chipbench::cli {
namespace {

// The reason alone, without where it stands.
std::string ReasonText(UserChipProblem problem) {
  problem.file.clear();
  problem.chip.clear();
  return UserChipProblemText(problem);
}

Json ProblemJson(const UserChipProblem& problem) {
  return {{"file", problem.file},
          {"line", problem.line},
          {"chip", problem.chip},
          {"reason", ReasonText(problem)}};
}

ChipsOutcome Add(const Arguments& arguments, std::ostream& out, std::ostream& err,
                 const d2xx::Environment& environment) {
  std::vector<ChipValue> values;
  for (const auto& [key, value] : arguments.chipSettings) values.push_back({key, value, 0});
  const ChipAdded added = AddUserChip(arguments.chip, values, environment);
  ChipsOutcome outcome;
  outcome.chip = arguments.chip;
  outcome.fields["file"] = added.file;
  if (!added.problems.empty()) {
    outcome.code = ExitCode::Usage;
    Json problems = Json::array();
    for (const UserChipProblem& problem : added.problems) {
      err << UserChipProblemText(problem) << '\n';
      problems.push_back(ProblemJson(problem));
    }
    outcome.message = UserChipProblemText(added.problems.front());
    outcome.fields["problems"] = problems;
    return outcome;
  }
  if (!added.error.empty()) {
    outcome.code = ExitCode::Usage;
    outcome.message = added.error;
    err << added.error << '\n';
    return outcome;
  }
  outcome.message = arguments.chip + " added to " + added.file;
  if (!arguments.json) out << outcome.message << '\n';
  return outcome;
}

ChipsOutcome Check(const Arguments& arguments, std::ostream& out,
                   const d2xx::Environment& environment) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  if (!arguments.file.empty()) {
    files.push_back(arguments.file);
  } else {
    const ChipsFilePaths paths = ChipsFilesInForce(environment);
    files.push_back(paths.system);
    if (!paths.user.empty()) files.push_back(paths.user);
  }
  ChipsOutcome outcome;
  Json checked = Json::array();
  Json problems = Json::array();
  for (const std::string& file : files) {
    std::error_code error;
    const bool exists = fs::exists(fs::symlink_status(file, error));
    ChipsFileRead read = ReadChipsFile(file, ChipOrigin::UserFile);
    // A file named is meant to be there; a missing default file only has no chips.
    if (!exists && !arguments.file.empty()) {
      read.problems.push_back(
          {file,
           0,
           {},
           TextKey::CHIPS_ERR_UNREADABLE,
           {std::make_error_code(std::errc::no_such_file_or_directory).message()}});
    }
    checked.push_back({{"file", file},
                       {"exists", exists},
                       {"chips", read.chips.size()},
                       {"problems", read.problems.size()}});
    if (!arguments.json) {
      out << file << ": ";
      if (!exists) {
        out << "no file\n";
      } else {
        out << read.chips.size() << (read.chips.size() == 1 ? " chip" : " chips") << ", "
            << read.problems.size() << (read.problems.size() == 1 ? " problem\n" : " problems\n");
      }
    }
    for (const UserChipProblem& problem : read.problems) {
      if (!arguments.json) out << UserChipProblemText(problem) << '\n';
      if (outcome.message.empty()) outcome.message = UserChipProblemText(problem);
      problems.push_back(ProblemJson(problem));
    }
  }
  if (!problems.empty()) outcome.code = ExitCode::Usage;
  outcome.fields["files"] = checked;
  outcome.fields["problems"] = problems;
  return outcome;
}

}  // namespace

std::optional<std::string> LoadChipsFiles(std::string_view named, std::ostream& err,
                                          const d2xx::Environment& environment) {
  const UserChipsLoad load = LoadUserChips(environment);
  const std::string wanted = IsAutomatic(named) ? std::string() : comparableName(named);
  std::optional<std::string> refusal;
  for (const UserChipProblem& problem : load.problems) {
    const std::string text = UserChipProblemText(problem);
    if (!refusal && !wanted.empty() && comparableName(problem.chip) == wanted) {
      refusal = text;
    } else {
      err << text << '\n';
    }
  }
  return refusal;
}

ChipsOutcome RunChips(const Arguments& arguments, std::ostream& out, std::ostream& err,
                      const d2xx::Environment& environment) {
  if (arguments.action == "add") return Add(arguments, out, err, environment);
  return Check(arguments, out, environment);
}

}  // namespace chipbench::cli
