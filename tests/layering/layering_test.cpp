// SPDX-License-Identifier: GPL-3.0-or-later
// Every `#include "..."` of the project stays in its own room or goes down to a room it stands
// on (rooms.txt); ARCHITECTURE.md shows the same table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layering/include_rules.h"

namespace {

namespace fs = std::filesystem;

// Tests the include rules on small tables written here, then applies them to the project's own
// tree under this folder. The first two tests feed literal tables and include lines to parseRooms
// and climbs and compare the exact messages. The last two read rooms.txt from disk: one walks the
// sources and reports the includes that climb, the other looks for the table's text in
// ARCHITECTURE.md.
const fs::path kSource = CHIPBENCH_SOURCE_DIR;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers have to notice that themselves.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// high reaches low only through mid, and side stands beside mid on low, so the cases can tell an
// indirect step down from a step sideways.
constexpr const char* kSmallHouse = R"(# room  stands on
low     -
mid     low
high    mid
side    low
top     *
)";

struct IncludeCase {
  const char* what;
  const char* path;
  const char* text;
  std::vector<std::string> expected;
};

// An empty expected list means the include is allowed or is not looked at. In the climb case the
// third line has blanks around its '#', so it shows that these are accepted and that lines count
// from 1.
const IncludeCase kIncludeCases[] = {
    {"own room", "mid/a.cpp", "#include \"mid/b.h\"\n", {}},
    {"one floor down", "mid/a.cpp", "#include \"low/b.h\"\n", {}},
    {"two floors down, through another room", "high/a.cpp", "#include \"low/b.h\"\n", {}},
    {"a room on * reaches every room", "top/a.cpp", "#include \"high/b.h\"\n", {}},
    {"system headers are not rooms", "low/a.cpp", "#include <vector>\n", {}},
    {"a commented include is no include", "low/a.cpp", "// #include \"mid/b.h\"\n", {}},
    {"climb, with file and line",
     "low/a.h",
     "#pragma once\n#include \"low/b.h\"\n  #  include \"high/c.h\"\n",
     {"low/a.h:3: includes high/c.h, room low does not stand on room high"}},
    {"sideways",
     "side/a.cpp",
     "#include \"mid/b.h\"\n",
     {"side/a.cpp:1: includes mid/b.h, room side does not stand on room mid"}},
    {"a folder that only starts like a room",
     "mid/a.cpp",
     "#include \"lowish/b.h\"\n",
     {"mid/a.cpp:1: includes lowish/b.h, which lies in no room"}},
    {"a file outside every room",
     "attic/a.cpp",
     "#include \"low/b.h\"\n",
     {"attic/a.cpp:1: includes low/b.h, but the file lies in no room"}},
};

TEST(IncludeRules, ClimbsAreNamedWithFileLineAndBothRooms) {
  const layering::Rooms rooms = layering::parseRooms(kSmallHouse);
  // An error in the table would make the failures below misleading, so the test stops here.
  ASSERT_TRUE(rooms.tableErrors.empty());
  for (const IncludeCase& c : kIncludeCases) {
    EXPECT_EQ(layering::climbs(rooms, c.path, c.text), c.expected) << c.what;
  }
}

struct TableCase {
  const char* what;
  const char* table;
  std::vector<std::string> expected;
};

const TableCase kTableCases[] = {
    {"a ladder", "a -\nb a\n", {}},
    {"standing on a room declared later (a circle is one)",
     "a b\nb a\n",
     {"rooms line 1: a stands on b, which is not declared above it"}},
    {"a room declared twice", "a -\na -\n", {"rooms line 2: a is declared twice"}},
    {"a room standing on nothing written", "a\n", {"rooms line 1: a stands on nothing; write -"}},
};

TEST(IncludeRules, TheTableIsALadder) {
  for (const TableCase& c : kTableCases) {
    EXPECT_EQ(layering::parseRooms(c.table).tableErrors, c.expected) << c.what;
  }
}

TEST(Layering, NoIncludeOfTheProjectClimbs) {
  const layering::Rooms rooms =
      layering::parseRooms(readFile(kSource / "tests/layering/rooms.txt"));
  ASSERT_TRUE(rooms.tableErrors.empty()) << rooms.tableErrors.front();
  int files = 0;
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(kSource);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    // Build trees and tool folders are not the project's sources.
    if (it.depth() == 0 && it->is_directory() &&
        (name.starts_with('.') || name.starts_with("build"))) {
      // This has to happen before the loop's ++it, which would otherwise step into the folder. The
      // depth test limits it to the top level: a folder named build deeper in the tree is still
      // searched.
      it.disable_recursion_pending();
      continue;
    }
    const std::string extension = it->path().extension().string();
    if (!it->is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    // Room names are matched with '/' against paths relative to the root, so the path is made
    // relative and given forward slashes on any platform.
    const std::string path = fs::relative(it->path(), kSource).generic_string();
    for (std::string& climb : layering::climbs(rooms, path, readFile(it->path())))
      found.push_back(std::move(climb));
  }
  // A walk that finds no sources would report no climbs and pass; the lower bound on the count
  // catches that.
  EXPECT_GT(files, 100);
  for (const std::string& climb : found) ADD_FAILURE() << climb;
}

TEST(Layering, ArchitectureShowsTheTable) {
  const std::string table = readFile(kSource / "tests/layering/rooms.txt");
  // find("") succeeds at position 0, so an unreadable rooms.txt would let the next check pass.
  ASSERT_FALSE(table.empty());
  EXPECT_NE(readFile(kSource / "ARCHITECTURE.md").find(table), std::string::npos)
      << "ARCHITECTURE.md's layer map must show tests/layering/rooms.txt as it is:\n"
      << table;
}

}  // namespace
