// The help topic index (app/core/HelpBrowser): a help header file read into
// the table of topics, twice into one index and once into another.
#include "FuzzSupport.h"
#include "core/Errors.h"
#include "core/HelpBrowser.h"

namespace {

// Checks the topic table: the count lies within 0..MaxTopics, each name field holds a NUL, and the
// first named topic is found again by its own name.
void check_table(const HelpBrowser& h) {
  fuzz::check(h.Count() >= 0 && h.Count() <= HelpBrowser::MaxTopics, "topic count out of range");
  for (int i = 0; i < h.Count(); ++i) {
    const auto& t = h.Topic(i);
    fuzz::check(std::memchr(t.Name, '\0', sizeof t.Name) != nullptr, "a topic name without its NUL");
  }
  if (h.Count() > 0 && h.Topic(0).Name[0] != '\0')
    fuzz::check(h.FindTopic(h.Topic(0).Name) == h.Topic(0).Context, "the first topic is not found");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Inputs above 256 KiB are skipped unread.
  if (size > 256 * 1024) return 0;
  const std::string file =
      fuzz::scratch().write("Brisko.h", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::FdWatch fds;
  {
    HelpBrowser h;
    try {
      h.ReadHeader(file);
    } catch (const EBriskoError&) {
    }
    check_table(h);
    // The count after the first read is the baseline, so a second read into the same index must
    // close whatever it opens.
    const int open = fuzz::open_fds();
    try {
      h.ReadHeader(file);
    } catch (const EBriskoError&) {
    }
    check_table(h);
    fuzz::check(fuzz::open_fds() == open, "reading the header again left a file open");
    try {
      // A missing file must throw EBriskoError; a normal return ends the run.
      h.ReadHeader(fuzz::scratch().path("no such header"));
      fuzz::fail("a missing header file was read");
    } catch (const EBriskoError&) {
    }
  }
  // The watch began after the scratch file was written and closed, so this counts only what the
  // index left open.
  fds.verify();
  return 0;
}
