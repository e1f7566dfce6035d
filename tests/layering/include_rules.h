// SPDX-License-Identifier: GPL-3.0-or-later
// The rooms of the source tree and which rooms each may include from.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

struct Rooms {
  // Each room with every room it may include from: itself and all it stands on, directly or
  // through others.
  std::map<std::string, std::set<std::string>> allowed;
  // Rooms that stand on "*": they may include from any room.
  std::set<std::string> anywhere;
  // Lines of the table that name a room not declared above them, or no room at all.
  std::vector<std::string> tableErrors;
};

// One room a line: its path prefix, then the rooms it stands on ("-" for none, "*" for all).
// Blank lines and lines starting with '#' are skipped.
Rooms parseRooms(std::string_view table);

// The room a project path ("chipbench/link/transport.h") lies in: the longest room that is the
// path or a folder above it; empty when none is.
std::string roomOf(const Rooms& rooms, std::string_view path);

// One line per `#include "..."` of the file's text that lies in no room or in a room the
// file's own room does not stand on: "file:line: includes X, room A does not stand on room B".
std::vector<std::string> climbs(const Rooms& rooms, std::string_view path, std::string_view text);

}  // namespace layering
