#include "HelpBrowser.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "Errors.h"
#include "RegularFile.h"
#include "flib/lineends.h"

namespace {

constexpr size_t PieceLen = 79;  // lines are taken in pieces of at most 79 characters

// One topic from a piece: "<skipped word> <name> <context number>". A
// piece with a NUL byte inside a word holds no topic (its name or number
// would be read cut at the NUL).
void ParseTopic(const std::string& piece, HelpBrowser::HelpTopic& topic) {
  char name[64] = {};
  int context = 0;
  topic = HelpBrowser::HelpTopic{};
  if (flib::nul_inside_word(piece, [](char) { return false; })) return;
  std::string text = piece;  // NULs between words are blanks
  std::replace(text.begin(), text.end(), '\0', ' ');
  if (std::sscanf(text.c_str(), "%*s %63s %d", name, &context) == 2) {
    std::memcpy(topic.Name, name, sizeof name);
    topic.Context = context;
  }
}

}  // namespace

HelpBrowser::~HelpBrowser() {
  if (file_) std::fclose(file_);
}

void HelpBrowser::ReadHeader(const std::string& fileName) {
  // Regular files only: a FIFO would wait for a writer, a device never end.
  const int fd = OpenRegularFileForRead(fileName);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, "rb");
  if (!f) {
    if (fd >= 0) ::close(fd);
    throw EBriskoError("Cannot find help header file !");
  }
  if (file_) std::fclose(file_);
  file_ = f;
  count_ = 0;
  bool tooMany = false;
  std::string piece;  // one topic's text
  // A line takes one slot per piece of at most PieceLen characters (an empty
  // line one slot).
  auto takeLine = [&](std::string_view line) {
    line = flib::without_marks(line);  // marks that start a line of joined files
    std::size_t i = 0;
    do {
      if (count_ == MaxTopics) {
        tooMany = true;
        return;
      }
      piece.assign(line.substr(i, PieceLen));
      ParseTopic(piece, topics_[static_cast<size_t>(count_++)]);
      i += PieceLen;
    } while (i < line.size());
  };
  // The file in blocks; the bytes of a line not yet ended wait for the next
  // block, which is at least as large as they are (a long line is read in
  // time that grows with its length). The first block holds all that the
  // file's encoding is judged by.
  std::string bytes;
  std::size_t want = flib::kEncodingSample;
  bool atEnd = false;
  bool first = true;
  while (!tooMany && !atEnd) {
    const std::size_t old = bytes.size();
    bytes.resize(old + want);
    const std::size_t got = std::fread(bytes.data() + old, 1, want, f);
    bytes.resize(old + got);
    atEnd = got < want;  // the end of the file, or a read error
    flib::LineEnds ends(bytes);
    if (const std::string_view enc = flib::encoding_refusal(flib::text_encoding(bytes)); first && !enc.empty())
      throw EBriskoError("Help header file " + fileName + " is " + std::string(enc) + " !");
    std::size_t pos = first ? flib::bom_length(bytes) : 0;  // byte-order marks are no part of the first line
    first = false;
    while (!tooMany && pos < bytes.size()) {
      const flib::LineSpan s = ends.at(pos);
      if (!atEnd && (s.last || s.open_cr)) break;  // the line may go on
      takeLine(std::string_view(bytes).substr(pos, s.end - pos));
      pos = s.next;
    }
    bytes.erase(0, pos);
    want = std::max<std::size_t>(4096, bytes.size());
  }
  if (tooMany) throw EBriskoError("Too many topics in help file (max=250)");
}

int32_t HelpBrowser::FindTopic(const std::string& name) const {
  if (name.empty()) return 0;
  for (int i = 0; i < count_; ++i)
    if (name == topics_[static_cast<size_t>(i)].Name) return topics_[static_cast<size_t>(i)].Context;
  return 0;
}
