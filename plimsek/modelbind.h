// Binding of a sibling model library: which index does the model give to an
// output variable of a given name?
//
// The model word selects one of four fixed library files by a case-sensitive
// prefix (QVZ, DIRa, GORVA, GORVA2; the longer prefix wins), the library is
// loaded from a given folder (plimsek's own, for the exported routine) and
// asked through its model-index function, MDX (MDX2 in the GORVA2 library),
// with the name as 12 blank-padded bytes. No character of the caller's texts
// ever becomes part of a file name. A loaded library stays loaded while
// plimsek is; plimsek gives it back to the loader when it is unloaded itself.
//
// The list of loaded libraries is kept between calls and only grows: a
// lookup of a loaded library takes no lock and writes nothing that another
// thread reads, and nothing is kept per thread; a library newly loaded is
// put at the list's head. No lock is held while the loader runs (dlopen,
// dlsym, dladdr1) or a model library's code runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plimsek {

// Lengths to which the model word and the variable name are taken.
inline constexpr std::size_t MODEL_LEN = 6;
inline constexpr std::size_t VARNAME_LEN = 12;

enum class Family { none, qvz, dira, gorva, gorva2 };

// The family of a model word (its first six characters count).
Family model_family(std::string_view word) noexcept;

// File name of a family's library ("libQVZ.so", ...); empty for none.
std::string_view library_file(Family f) noexcept;

// F_MDX on a given folder: looks `library_file` up as folder + "/" + name;
// only when no file of that name is there, the loader's normal search for
// the bare name is tried. Returns the model's index for the name (0 or less:
// no such variable) and sets msg to an empty text; on a failure it returns 0
// and msg holds the "x" text:
//   "xf_mdx: Unknown model!"
//   "xf_MDX: Cannot load <model word without trailing blanks>.DLL! <reason>"
//     (the loader's reason, in as many bytes as the caller's 64-byte
//     message buffer leaves: "No such file or directory", "out of memory",
//     "invalid ELF header", a library it needs and why that one cannot be
//     loaded; the library's name always stays whole)
//   "xf_mdx: Cannot find MDX in DLL!"  /  "xf_mdx: Cannot find MDX2 in GORVA2-DLL!"
// model and name are the caller's texts as they stand (cut or blank-padded
// to 6 and 12 characters here; TAB and NUL in the name become blanks).
int32_t find_index(std::string_view folder, std::string_view model, std::string_view name, std::string& msg);

// The absolute folder of the loaded object that holds this code (plimsek's
// shared library when called from there); empty when it cannot be found.
// Asks the loader, which waits while another thread loads a library: call
// it without plimsek's lock.
std::string own_folder();

// own_folder, looked up when the library is loaded.
std::string_view library_folder() noexcept;

}  // namespace plimsek
