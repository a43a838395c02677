// The one temporary-folder helper of the tests, the fuzz targets and the
// benchmarks: a folder of its own for the fixture files of one test, removed
// with everything in it when the test ends.
//
// Every folder is made inside one folder of the run, "<tmp>/brisko_tests_XXXXXX"
// (<tmp>: TMPDIR, or /tmp), made when the program starts. The processes the
// program starts make theirs inside the same one: a child of fork() knows it
// already, a program run anew (a death test's child, in the "threadsafe"
// style) finds its name in the environment (BRISKO_TEST_TMPDIR). The process
// that made it removes it, with everything in it, when it exits: so what a
// test leaves behind on any way out goes too, also a child's folders where
// the child ended with _exit, was killed or ran out of file descriptors
// before its own folder could be removed. Only a crash of that first process
// itself leaves the folder of the run.
//
// A folder object removes its folder when it goes out of scope, in the
// process that made it only (a forked child that ends through the same scope
// leaves its parent's folder alone).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// The whole contents of a file (empty when it cannot be read).
inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An ASCII text as a file saved as UTF-16 holds it: the byte-order mark (FF
// FE little-endian, FE FF big-endian), then each character as two bytes.
inline std::string utf16_text(const std::string& ascii, bool little_endian = true) {
  std::string s = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : ascii) {
    if (!little_endian) s += '\0';
    s += c;
    if (little_endian) s += '\0';
  }
  return s;
}

namespace temp_folders {

// The environment variable that hands the run's folder to the programs the
// run starts.
inline constexpr const char* kRunVariable = "BRISKO_TEST_TMPDIR";

// The folder of the run (see above).
class RunFolder {
 public:
  RunFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* given = ::getenv(kRunVariable); given != nullptr && fs::is_directory(given, ec)) {
      dir_ = given;
      return;
    }
    std::string tmpl = (fs::temp_directory_path() / "brisko_tests_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + tmpl);
    dir_ = tmpl;
    owner_ = ::getpid();
    // Other users may pass through it to a test's folder (the tests that
    // drop to an ordinary user), not list it.
    std::filesystem::permissions(dir_, std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add, ec);
    ::setenv(kRunVariable, dir_.c_str(), 1);
  }
  ~RunFolder() { remove(); }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // Removes the folder of the run now, with everything in it, where this
  // process made it (a fuzz target's last act before it stops on a finding).
  void remove() noexcept {
    if (owner_ == 0 || owner_ != ::getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    owner_ = 0;
  }

 private:
  std::filesystem::path dir_;
  pid_t owner_ = 0;  // the process that made the folder, 0: another one did
};

inline RunFolder& run_folder() {
  static RunFolder f;
  return f;
}

// Made when the program starts, before any thread or child: so a child
// always works inside its parent's folder of the run.
inline const bool kRunFolderMade = (run_folder(), true);

}  // namespace temp_folders

class TempFolder {
 public:
  // Entered: the folder is the working folder while the object lives, and
  // write() and path() give the files' names relative to it: messages that
  // name a file then hold the same text whatever the temporary folder's
  // path (a test of what a reader reads, not of how a long name is said).
  enum Mode { kFullPaths, kEnter };

  // The folder is named <prefix>_XXXXXX, the X's made unique by mkdtemp,
  // inside the folder of the run.
  explicit TempFolder(const std::string& prefix = "brisko_test", Mode mode = kFullPaths) : owner_(::getpid()) {
    std::string tmpl = (temp_folders::run_folder().dir() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder " + tmpl);
    dir_ = tmpl;
    if (mode == kEnter) {
      before_ = std::filesystem::current_path();
      std::filesystem::current_path(dir_);
    }
  }
  ~TempFolder() {
    if (owner_ != ::getpid()) return;
    std::error_code ec;
    if (!before_.empty()) std::filesystem::current_path(before_, ec);
    std::filesystem::remove_all(dir_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes the file (contents as given, no line end added), making the
  // folders of a relative name first, and returns its path (its name, in
  // an entered folder).
  std::string write(const std::string& name, const std::string& contents) const {
    const std::filesystem::path p = dir_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << contents;
    return before_.empty() ? p.string() : name;
  }
  // The path of a file in the folder (whether it exists or not; its name,
  // in an entered folder).
  std::string path(const std::string& name) const { return before_.empty() ? (dir_ / name).string() : name; }
  // The folder's full path.
  std::string dir() const { return dir_.string(); }
  // The names of everything in the folder, sorted (left-over temporary
  // files show here).
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path before_;  // the working folder before an entered one
  pid_t owner_;
};

// The working folder for a scope: a folder (a TempFolder's), and the one
// before it again at the end of the scope (so that names relative to it,
// short enough for every message buffer, name its files).
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() {
    std::error_code ec;
    std::filesystem::current_path(before_, ec);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};
