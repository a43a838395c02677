#include "modelbind.h"

#include <dlfcn.h>
#include <link.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "flib/fixtext.h"
#include "flib/keptlock.h"
#include "records.h"

namespace plimsek {

namespace {

// Bytes of the caller's message buffer that its text may fill (the buffer's
// last byte is its NUL).
constexpr std::size_t kMessageRoom = BRISKO_MSGLEN_SHORT - 1;

// A library that was loaded, with its entry (null when it has none): one
// reference of the loader's, given back when plimsek is unloaded. The entry
// of a loaded library cannot change, and a library stays loaded while
// plimsek is, so later calls skip the loader.
struct Bound {
  std::string folder;
  Family family = Family::none;
  bool beside = false;  // loaded from the folder, not through the search path
  void* handle = nullptr;
  MDXFN entry = nullptr;
  const Bound* next = nullptr;  // the one bound before
};

// The libraries loaded so far, newest first, kept between calls: a list that
// only grows while plimsek is loaded. A lookup reads it without a lock and
// writes nothing (each entry is whole before it is put at the head, and
// never changes); a library newly loaded is put at the head, so that it
// wins over one bound before for the same folder and family (a file put
// beside since, or another thread that loaded the same library at the same
// time: the loader gave both the same library, and each reference is
// given back once). Nothing is made at load and nothing is kept per thread:
// the list is a plain word, given back with the libraries when plimsek is
// unloaded (give_back_libraries).
constinit std::atomic<const Bound*> libraries{nullptr};

// The library bound for the folder and family (null when none).
const Bound* find_bound(std::string_view folder, Family f) noexcept {
  for (const Bound* b = libraries.load(std::memory_order_acquire); b != nullptr; b = b->next)
    if (b->family == f && b->folder == folder) return b;
  return nullptr;
}

// Puts b (whole, with its reference of the loader) at the head of the list.
void enter(std::unique_ptr<Bound> b) noexcept {
  const Bound* head = libraries.load(std::memory_order_relaxed);
  do {
    b->next = head;
  } while (!libraries.compare_exchange_weak(head, b.get(), std::memory_order_release, std::memory_order_relaxed));
  b.release();
}

// plimsek is being unloaded (or the process ends): every model library it
// loaded is given back to the loader and the list freed. This runs as the
// library's own unload work, which the loader runs while plimsek is still
// mapped (a dlclose that makes plimsek unused, or the end of the process),
// never as an exit handler of the C library, which may run after the loader
// has let go of plimsek: a model library given back from there could take
// plimsek's last reference and unmap the code that gives it back. No call
// can be under way when the library is unloaded.
[[gnu::destructor]] void give_back_libraries() noexcept {
  const Bound* b = libraries.exchange(nullptr, std::memory_order_acquire);
  while (b != nullptr) {
    const Bound* next = b->next;
    if (b->handle != nullptr) ::dlclose(b->handle);
    delete b;
    b = next;
  }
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

// The file's own name: the path after its last "/".
std::string_view file_name(std::string_view path) noexcept {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The loader's reason for a load of target that failed, in words for a
// message of at most room bytes: "out of memory" when memory ran short, the
// system's error behind it when there is another ("No such file or
// directory", "Permission denied"), else the loader's own words ("invalid
// ELF header", "undefined symbol: ..."). The library asked for is not named
// again (the message names it); another object the loader names (a library
// it needs) stays in front, by its own file name. What does not fit is cut
// at the end.
std::string loader_reason(std::string_view target, std::size_t room) {
  errno = 0;
  const char* said = ::dlerror();  // "<object>: <what>[: <system's error>]"
  const int code = errno;          // the system's error, which dlerror leaves in errno
  std::string_view text = said != nullptr ? said : "";
  std::string_view object;
  if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) {
    object = file_name(text.substr(0, colon));
    text.remove_prefix(colon + 2);
  }
  if (code == ENOMEM) return std::string(flib::utf8_prefix("out of memory", room));
  std::string reason;
  if (!object.empty() && object != file_name(target)) {
    reason = object;
    reason += ": ";
  }
  // The system's words, untranslated: the loader's own joining of them may
  // have found no memory, and they need none.
  const char* system = code != 0 ? ::strerrordesc_np(code) : nullptr;
  reason += system != nullptr ? std::string_view(system) : text;
  return std::string(flib::utf8_prefix(reason, room));
}

// Loads the library of the family for b's folder into b: beside the folder
// when a file of that name is there, else by its bare name through the
// loader's search. Returns the loader's handle; null when the load failed,
// with the loader's reason in why. A load that fails
// is made once more before it is given up: the loader tells memory that ran
// short inside it in words of its own (a file "not found", a descriptor that
// "cannot be created"), and a library that another try loads is no library
// that cannot be loaded.
void* load(Bound& b, Family f, std::string& why) {
  b.family = f;
  const std::string path = beside_path(b.folder, f);
  b.beside = exists(path);
  const std::string target = b.beside ? path : std::string(library_file(f));
  flib::before_callout("dlopen of a model library");
  void* handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) handle = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    why = loader_reason(target, kMessageRoom);
    return nullptr;
  }
  b.handle = handle;
  b.entry = reinterpret_cast<MDXFN>(::dlsym(handle, f == Family::gorva2 ? "MDX2" : "MDX"));
  return handle;
}

// The entry of the family's library for the folder, loading the library
// when needed; nullopt when it cannot be loaded, with the loader's reason
// in why. The loader runs (and with it the library's
// own initialisation, which may call plimsek again, on this thread or
// another) under no lock of plimsek's.
std::optional<MDXFN> binding(std::string_view folder, Family f, std::string& why) {
  if (const Bound* b = find_bound(folder, f)) {
    // Found through the search path: a file put beside since then wins.
    if (b->beside || !exists(beside_path(folder, f))) return b->entry;
  }
  // Everything the entry needs is allocated before the loader is asked:
  // once the library is loaded, entering it cannot fail.
  auto b = std::make_unique<Bound>();
  b->folder = std::string(folder);
  if (load(*b, f, why) == nullptr) return std::nullopt;
  const MDXFN entry = b->entry;
  enter(std::move(b));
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
  std::string why;
  const std::optional<MDXFN> entry = binding(folder, f, why);
  if (!entry) {
    // The message names the library, and the loader's reason follows in the
    // room that leaves in the caller's buffer: the library's name always
    // stays.
    constexpr std::string_view kCannot = "xf_MDX: Cannot load ", kDll = ".DLL!";
    const std::string_view shown = flib::trim_blanks(word);
    const std::size_t head = kCannot.size() + shown.size() + kDll.size();
    const std::string_view reason = flib::utf8_prefix(why, kMessageRoom - std::min(kMessageRoom, head + 1));
    msg.reserve(head + 1 + reason.size());
    msg.append(kCannot).append(shown).append(kDll);
    if (!reason.empty()) msg.append(" ").append(reason);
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
