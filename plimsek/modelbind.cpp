#include "modelbind.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "flib/published.h"
#include "records.h"

namespace plimsek {

namespace {

// A library that was loaded, with its entry (null when it has none). The
// entry of a loaded library cannot change, and a library stays loaded while
// plimsek is, so later calls skip the loader.
struct Bound {
  std::string folder;
  Family family = Family::none;
  bool beside = false;  // loaded from the folder, not through the search path
  void* handle = nullptr;
  MDXFN entry = nullptr;
};

// The libraries loaded so far, and the handles of those loaded again in
// their place (a file put beside since, or another thread that loaded the
// same library at the same time): every handle the loader gave, so that
// each is given back once.
struct Table {
  std::vector<Bound> bound;
  std::vector<void*> replaced;
};

// The table, kept between calls and published whole (flib/published.h): a
// lookup reads it without a lock, a library newly loaded goes into a copy
// that replaces it. Nothing of the table is locked while the loader or a
// model library runs. It is made when plimsek is loaded, so that no call
// finds it half made (a fork() during a first call included); when plimsek
// is unloaded, no call can be under way, and the model libraries it loaded
// are given back to the loader.
struct Libraries {
  flib::Published<Table> table;
  Libraries() = default;
  Libraries(const Libraries&) = delete;
  Libraries& operator=(const Libraries&) = delete;
  ~Libraries() {
    flib::Published<Table>::Reader last;
    if (const Table* t = table.read(last)) {
      for (const Bound& b : t->bound)
        if (b.handle != nullptr) ::dlclose(b.handle);
      for (void* h : t->replaced) ::dlclose(h);
    }
  }
};
Libraries libraries;

flib::Published<Table>& kept() { return libraries.table; }

// The table this thread last took.
flib::Published<Table>::Reader& reader() {
  thread_local flib::Published<Table>::Reader r;
  return r;
}

bool starts_with(std::string_view s, std::string_view p) noexcept { return s.substr(0, p.size()) == p; }

std::string beside_path(std::string_view folder, Family f) {
  if (folder.empty()) return {};
  std::string path(folder);
  if (path.back() != '/') path += '/';
  path += library_file(f);
  return path;
}

bool exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Loads the library of the family: beside the folder when a file of that
// name is there, else by its bare name through the loader's search. The
// handle is null when the load failed.
Bound load(std::string_view folder, Family f) {
  Bound b;
  b.folder = std::string(folder);
  b.family = f;
  const std::string path = beside_path(folder, f);
  b.beside = exists(path);
  const std::string target = b.beside ? path : std::string(library_file(f));
  flib::before_callout("dlopen of a model library");
  b.handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (b.handle != nullptr) {
    void* sym = ::dlsym(b.handle, f == Family::gorva2 ? "MDX2" : "MDX");
    b.entry = reinterpret_cast<MDXFN>(sym);
  }
  return b;
}

// The library bound for the folder and family in table t (null when none).
const Bound* find_bound(const Table* t, std::string_view folder, Family f) {
  if (t == nullptr) return nullptr;
  const auto it = std::find_if(t->bound.begin(), t->bound.end(),
                               [&](const Bound& b) { return b.family == f && b.folder == folder; });
  return it != t->bound.end() ? &*it : nullptr;
}

// The entry of the family's library for the folder, loading the library
// when needed; nullopt when it cannot be loaded. The loader runs (and with
// it the library's own initialisation, which may call plimsek again, on
// this thread or another) while the table's lock is free: the lock is taken
// only to put in place a table with the library entered.
std::optional<MDXFN> binding(std::string_view folder, Family f) {
  if (const Bound* b = find_bound(kept().read(reader()), folder, f)) {
    // Found through the search path: a file put beside since then wins.
    if (b->beside || !exists(beside_path(folder, f))) return b->entry;
  }
  Bound b = load(folder, f);
  if (b.handle == nullptr) return std::nullopt;
  const MDXFN entry = b.entry;
  // The handle is given back if the table cannot take it (no memory).
  std::unique_ptr<void, int (*)(void*)> handle(b.handle, ::dlclose);
  kept().update([&](const Table* now) {
    auto next = now != nullptr ? std::make_shared<Table>(*now) : std::make_shared<Table>();
    // Another thread may have bound the family meanwhile (the loader then
    // gave both the same library), or a file was put beside since.
    const auto it = std::find_if(next->bound.begin(), next->bound.end(),
                                 [&](const Bound& o) { return o.family == f && o.folder == folder; });
    if (it != next->bound.end()) {
      next->replaced.reserve(next->replaced.size() + 1);
      if (it->handle != nullptr) next->replaced.push_back(it->handle);
      *it = std::move(b);
    } else {
      next->bound.push_back(std::move(b));
    }
    handle.release();  // the table holds it now
    return std::shared_ptr<const Table>(std::move(next));
  });
  return entry;
}

}  // namespace

Family model_family(std::string_view word) noexcept {
  word = word.substr(0, MODEL_LEN);
  if (starts_with(word, "GORVA2")) return Family::gorva2;
  if (starts_with(word, "GORVA")) return Family::gorva;
  if (starts_with(word, "DIRa")) return Family::dira;
  if (starts_with(word, "QVZ")) return Family::qvz;
  return Family::none;
}

std::string_view library_file(Family f) noexcept {
  switch (f) {
    case Family::qvz:
      return "libQVZ.so";
    case Family::dira:
      return "libDIRa.so";
    case Family::gorva:
      return "libGORVA.so";
    case Family::gorva2:
      return "libGORVA2.so";
    case Family::none:
      break;
  }
  return {};
}

int32_t find_index(std::string_view folder, std::string_view model, std::string_view name, std::string& msg) {
  msg.clear();
  const std::string word = flib::padded(model, MODEL_LEN);
  // The name as the model library receives it: exactly 12 bytes, blank-padded,
  // TAB and NUL turned into blanks.
  std::array<char, VARNAME_LEN> var;
  const std::string_view src = name.substr(0, VARNAME_LEN);
  std::fill(var.begin(), var.end(), ' ');
  std::copy(src.begin(), src.end(), var.begin());
  for (char& c : var)
    if (c == '\t' || c == '\0') c = ' ';

  const Family f = model_family(word);
  if (f == Family::none) {
    msg = "xf_mdx: Unknown model!";
    return 0;
  }
  const std::optional<MDXFN> entry = binding(folder, f);
  if (!entry) {
    msg = "xf_MDX: Cannot load " + std::string(flib::trim_blanks(word)) + ".DLL!";
    return 0;
  }
  if (*entry == nullptr) {
    msg = f == Family::gorva2 ? "xf_mdx: Cannot find MDX2 in GORVA2-DLL!" : "xf_mdx: Cannot find MDX in DLL!";
    return 0;
  }
  // The model's own code runs without any of plimsek's locks: it may call
  // any export again.
  flib::before_callout("a model library's MDX");
  return (*entry)(var.data(), static_cast<int32_t>(VARNAME_LEN));
}

namespace {

// The absolute folder of the object that holds this code into out; its
// length (0 when it cannot be found or does not fit). Allocates nothing.
std::size_t folder_into(std::span<char> out) noexcept {
  static const char anchor = 0;
  Dl_info info{};
  void* extra = nullptr;
  if (::dladdr1(&anchor, &info, &extra, RTLD_DL_LINKMAP) == 0) return 0;
  const std::string_view fname = info.dli_fname != nullptr ? info.dli_fname : "";
  std::string_view folder;
  std::array<char, 2 * PATH_MAX + 2> origin{};
  const auto* map = static_cast<const link_map*>(extra);
  if (!fname.empty() && fname.front() == '/') {
    const std::size_t slash = fname.rfind('/');
    folder = fname.substr(0, slash == 0 ? 1 : slash);
  } else if (map != nullptr && map->l_name != nullptr && map->l_name[0] == '\0') {
    // The program itself (this code linked into it), started by a relative
    // name: the kernel knows its file.
    const ssize_t n = ::readlink("/proc/self/exe", origin.data(), origin.size() - 1);
    const std::string_view exe(origin.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t slash = exe.rfind('/');
    if (slash != std::string_view::npos) folder = exe.substr(0, slash == 0 ? 1 : slash);
  } else if (map != nullptr && ::dlinfo(extra, RTLD_DI_ORIGIN, origin.data()) == 0 && origin[0] == '/') {
    // A library loaded by a relative name: the loader kept the absolute
    // folder it was found in when the object was loaded.
    folder = origin.data();
  }
  if (folder.size() > out.size()) return 0;
  std::copy(folder.begin(), folder.end(), out.begin());
  return folder.size();
}

// plimsek's own folder, found when the library is loaded: the loader is
// asked before any call can be under way (no call waits for it, no fork()
// finds it half done), and nothing is allocated that unloading would have
// to give back.
struct OwnFolder {
  std::array<char, 2 * PATH_MAX + 2> path{};
  std::size_t size = 0;
};
constinit OwnFolder own{};

[[gnu::constructor]] void find_own_folder() noexcept { own.size = folder_into(own.path); }

}  // namespace

std::string own_folder() {
  std::array<char, 2 * PATH_MAX + 2> path{};
  return std::string(path.data(), folder_into(path));
}

std::string_view library_folder() noexcept { return {own.path.data(), own.size}; }

}  // namespace plimsek
