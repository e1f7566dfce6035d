// SPDX-License-Identifier: GPL-3.0-or-later
// Both chips files found, read, merged by name and installed; a chip added to the user's file.
#include "chipbench/user_chips/user_chips.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/user_chips/chips_file.h"
#include "chipbench/user_chips/chips_file_writer.h"

namespace chipbench {
namespace {

// Used when the environment names no absolute folder.
constexpr std::string_view kSystemFolder = "/etc/chipbench";
constexpr std::string_view kFileName = "chips.conf";

// Goes through the sections and not the good chips, so that a user's chip that was refused still
// hides the machine's.
std::set<std::string> NamesDescribed(const ChipsFileRead& read) {
  std::set<std::string> names;
  for (const ChipSection& section : read.sections) names.insert(comparableName(section.name));
  return names;
}

}  // namespace

ChipsFilePaths ChipsFilesInForce(const d2xx::Environment& environment) {
  const char* system = environment(kSystemConfigVariable);
  // The null test guards the look at the first character. An empty value or a relative path falls
  // back to the default folder, so the result does not depend on the working directory.
  const std::string folder =
      system != nullptr && system[0] == '/' ? std::string(system) : std::string(kSystemFolder);
  const std::string user = d2xx::userFolder(d2xx::UserFolder::Config, environment);
  // Without a user folder the path must stay empty: joined as it is, it would become
  // "/chipbench/chips.conf", a file at the root.
  return {folder + "/" + std::string(kFileName),
          user.empty() ? std::string() : user + "/chipbench/" + std::string(kFileName)};
}

UserChipsRead ReadUserChips(const ChipsFilePaths& files) {
  const ChipsFileRead system = ReadChipsFile(files.system, ChipOrigin::SystemFile);
  // When both paths are the same text the file is read once, as the machine's. The user's side is
  // then empty and hides nothing.
  const ChipsFileRead user = files.user == files.system
                                 ? ChipsFileRead{}
                                 : ReadChipsFile(files.user, ChipOrigin::UserFile);
  const std::set<std::string> hidden = NamesDescribed(user);
  const auto isHidden = [&hidden](const std::string& name) {
    return hidden.contains(comparableName(name));
  };
  UserChipsRead read;
  for (const ChipsFileRead* file : {&system, &user}) {
    // The address tells the two reads apart; hiding applies to the machine's alone.
    const bool machine = file == &system;
    for (const CheckedChip& checked : file->chips) {
      if (!machine || !isHidden(checked.chip.name)) read.chips.push_back(checked.chip);
    }
    for (const UserChipProblem& problem : file->problems) {
      // A problem of no chip, such as an unreadable file or a setting outside a section, has no
      // name to be hidden by and is always kept.
      if (!machine || problem.chip.empty() || !isHidden(problem.chip)) {
        read.problems.push_back(problem);
      }
    }
  }
  return read;
}

UserChipsLoad LoadUserChips(const d2xx::Environment& environment) {
  UserChipsRead read = ReadUserChips(ChipsFilesInForce(environment));
  // The count is taken before the chips are moved into the catalogue on the next line.
  UserChipsLoad load{std::move(read.problems), read.chips.size()};
  installUserChips(std::move(read.chips));
  return load;
}

std::optional<std::filesystem::path> UserChipSource(ChipLocation location) {
  const ChipSource source = chipSource(location);
  if (source.origin == ChipOrigin::BuiltIn) return std::nullopt;
  return std::filesystem::path(source.file);
}

// Everything that can refuse the chip comes before the write, so an early return leaves the file
// as it was. Success is a result with neither problems nor an error.
ChipAdded AddUserChip(std::string_view name, std::span<const ChipValue> values,
                      const d2xx::Environment& environment) {
  namespace fs = std::filesystem;
  ChipAdded added;
  added.file = ChipsFilesInForce(environment).user;
  ChipCheck check = CheckUserChip(name, 0, values);
  added.problems = std::move(check.problems);
  if (!check.checked) return added;
  if (added.file.empty()) {
    added.error = "there is no home folder to keep chips.conf in";
    return added;
  }
  // Stays empty when there is no file yet, and the new section then becomes the whole of it.
  std::string text;
  std::error_code error;
  if (fs::exists(added.file, error)) {
    std::ifstream in(added.file, std::ios::binary);
    if (!in) {
      added.error = "cannot read " + added.file;
      return added;
    }
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string wanted = comparableName(name);
  // The loop binds to a member of the temporary, which keeps the whole read alive until it ends.
  // Sections that failed their checks count too: adding the name again would only make a repeated
  // section.
  for (const ChipSection& section :
       ReadChipsText(text, added.file, ChipOrigin::UserFile).sections) {
    if (comparableName(section.name) == wanted) {
      added.problems.push_back({{},
                                0,
                                std::string(name),
                                TextKey::CHIPS_ERR_ALREADY_ADDED,
                                {section.name, added.file, std::to_string(section.line)}});
      return added;
    }
  }
  // The entry carries the catalogue's full name for "like", so a first word the user typed is
  // stored as the whole name.
  const std::string written = WithChipSection(text, check.checked->entry);
  const fs::path path(added.file);
  // The result is not looked at here: without the folder the write below fails, and that is what
  // gets reported.
  fs::create_directories(path.parent_path(), error);
  // A view of the string's own bytes, so it must live until the write returns.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(written.data());
  if (WriteFileAtomically(path, std::span(bytes, written.size())) != SaveResult::Saved) {
    added.error = "cannot write " + added.file;
  }
  return added;
}

}  // namespace chipbench
