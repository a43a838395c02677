#include "HelpBrowser.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Errors.h"
#include "RegularFile.h"

namespace {

constexpr size_t PieceLen = 79;  // lines are taken in pieces of at most 79 characters

// One topic from a piece: "<skipped word> <name> <context number>".
void ParseTopic(const std::string& piece, HelpBrowser::HelpTopic& topic) {
  char name[64] = {};
  int context = 0;
  topic = HelpBrowser::HelpTopic{};
  if (std::sscanf(piece.c_str(), "%*s %63s %d", name, &context) == 2) {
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
  std::string line;
  bool tooMany = false;
  auto takePiece = [&](const std::string& piece) {
    if (count_ == MaxTopics) {
      tooMany = true;
      return;
    }
    ParseTopic(piece, topics_[static_cast<size_t>(count_++)]);
  };
  auto takeLine = [&]() {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) takePiece(line);
    for (size_t i = 0; i < line.size() && !tooMany; i += PieceLen) takePiece(line.substr(i, PieceLen));
    line.clear();
  };
  int c;
  bool pending = false;
  while (!tooMany && (c = std::fgetc(f)) != EOF) {
    if (c == '\n') {
      takeLine();
      pending = false;
    } else {
      line.push_back(static_cast<char>(c));
      pending = true;
    }
  }
  if (!tooMany && pending) takeLine();
  if (tooMany) throw EBriskoError("Too many topics in help file (max=250)");
}

int32_t HelpBrowser::FindTopic(const std::string& name) const {
  if (name.empty()) return 0;
  for (int i = 0; i < count_; ++i)
    if (name == topics_[static_cast<size_t>(i)].Name) return topics_[static_cast<size_t>(i)].Context;
  return 0;
}
