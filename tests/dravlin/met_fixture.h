// Small text files written by a test into a folder of its own, removed again
// when the test ends.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class MetFolder {
 public:
  MetFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dravlin_met_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    dir_ = tmpl;
  }
  ~MetFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  MetFolder(const MetFolder&) = delete;
  MetFolder& operator=(const MetFolder&) = delete;

  // Writes the file (contents as given, no line end added) and returns its path.
  std::string write(const std::string& name, const std::string& contents) const {
    const std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f << contents;
    return p.string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string dir() const { return dir_.string(); }

 private:
  std::filesystem::path dir_;
};
