// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/layering/include_rules.h"

#include <regex>
#include <sstream>

namespace layering {

namespace {

// Reads a table of rooms and holds the quoted includes of a source text against it. parseRooms
// turns the table into sets of reachable rooms, roomOf maps a path to one of those rooms, and
// climbs looks up both the including file and the included path that way. Problems are collected
// as text and reading goes on, so one run shows them together.
std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string word; in >> word;) result.push_back(word);
  return result;
}

}  // namespace

Rooms parseRooms(std::string_view table) {
  Rooms rooms;
  std::istringstream in{std::string(table)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    const std::vector<std::string> parts = words(line);
    if (parts.empty() || parts[0].starts_with('#')) continue;
    const std::string where = "rooms line " + std::to_string(number) + ": ";
    if (parts.size() < 2) {
      rooms.tableErrors.push_back(where + parts[0] + " stands on nothing; write -");
      continue;
    }
    std::set<std::string> allowed{parts[0]};
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (parts[i] == "-") continue;
      if (parts[i] == "*") {
        rooms.anywhere.insert(parts[0]);
        continue;
      }
      // Standing only on rooms declared above keeps the table free of circles.
      const auto below = rooms.allowed.find(parts[i]);
      if (below == rooms.allowed.end()) {
        // The unknown room is left out, but parts[0] is still stored below with the rest of its
        // line, so later lines can stand on it.
        rooms.tableErrors.push_back(where + parts[0] + " stands on " + parts[i] +
                                    ", which is not declared above it");
        continue;
      }
      // A room declared above already holds its complete set, so one merge is enough: after "low
      // -" and "mid low", the line "high mid" gives high, low and mid.
      allowed.insert(below->second.begin(), below->second.end());
    }
    // emplace keeps the first declaration's set when the name is taken.
    if (!rooms.allowed.emplace(parts[0], allowed).second)
      rooms.tableErrors.push_back(where + parts[0] + " is declared twice");
  }
  return rooms;
}

std::string roomOf(const Rooms& rooms, std::string_view path) {
  std::string best;
  for (const auto& [room, allowed] : rooms.allowed) {
    // A path that starts with the room but is not equal to it is longer, so the index is in range.
    // The '/' keeps "lowish/b.h" out of room low.
    const bool inside = path == room || (path.starts_with(room) && path[room.size()] == '/');
    if (inside && room.size() > best.size()) best = room;
  }
  return best;
}

std::vector<std::string> climbs(const Rooms& rooms, std::string_view path, std::string_view text) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  const std::string from = roomOf(rooms, path);
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string target = match[1];
    const std::string where =
        std::string(path) + ":" + std::to_string(number) + ": includes " + target + ", ";
    const std::string to = roomOf(rooms, target);
    // This test must come first: rooms.allowed.at(from) below throws for a room that is not in the
    // table.
    if (from.empty()) {
      found.push_back(where + "but the file lies in no room");
    } else if (to.empty()) {
      found.push_back(where + "which lies in no room");
    } else if (!rooms.anywhere.contains(from) && !rooms.allowed.at(from).contains(to)) {
      found.push_back(where + "room " + from + " does not stand on room " + to);
    }
  }
  return found;
}

}  // namespace layering
