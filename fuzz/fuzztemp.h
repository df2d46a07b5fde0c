// A folder of the fuzz process's own for the files its inputs are written to:
// made at its first use under the system's temporary folder (or another one
// given) and removed, with everything in it, when the process ends, so that a
// run leaves nothing behind.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bax {

class TFuzzTempDir {
 public:
  explicit TFuzzTempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
    std::string name = (base / "fuzz-XXXXXX").string();
    if (mkdtemp(name.data())) path_ = name;
  }
  ~TFuzzTempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TFuzzTempDir(const TFuzzTempDir&) = delete;
  TFuzzTempDir& operator=(const TFuzzTempDir&) = delete;
  // Empty when the folder could not be made.
  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The process's folder under the system's temporary folder.
inline const TFuzzTempDir& FuzzTemp() {
  static const TFuzzTempDir dir;
  return dir;
}

}  // namespace bax
