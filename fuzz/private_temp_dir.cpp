// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/private_temp_dir.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "fuzz/require.h"

namespace fuzz {
namespace {

// Makes a uniquely named folder under the system's temporary directory and deletes it with its
// contents on destruction. PrivateTempDir holds one static instance, created on the first call, so
// later calls give the same path.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "chipbench-fuzz-XXXXXX");
    // mkdtemp replaces the X characters in place, so pattern holds the real name only after this
    // call.
    Require(::mkdtemp(pattern.data()) != nullptr, "cannot create the private temporary folder");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& PrivateTempDir() {
  static const TempDir dir;
  return dir.path();
}

}  // namespace fuzz
