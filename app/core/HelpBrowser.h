// The help topic index: topic names and their help context numbers, read
// from the help header file beside the help pages.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

class HelpBrowser {
public:
  static constexpr int MaxTopics = 250;

  struct HelpTopic {
    char Name[64] = {};     // up to 63 characters
    int32_t Context = 0;    // help context number
  };

  HelpBrowser() = default;
  ~HelpBrowser();
  HelpBrowser(const HelpBrowser&) = delete;
  HelpBrowser& operator=(const HelpBrowser&) = delete;

  // Fills the table from the header file, one topic per line ("\n", "\r\n"
  // and a lone "\r" end a line; a line is read in pieces of at most 79
  // characters, one topic each); throws
  // EBriskoError "Cannot find help header file !" or
  // "Too many topics in help file (max=250)".
  void ReadHeader(const std::string& fileName);
  // Context number of the first topic named exactly name; 0 when none.
  int32_t FindTopic(const std::string& name) const;

  int Count() const { return count_; }
  const HelpTopic& Topic(int i) const { return topics_.at(static_cast<size_t>(i)); }

private:
  std::array<HelpTopic, MaxTopics> topics_{};
  int count_ = 0;
  std::FILE* file_ = nullptr;  // kept open for the life of the index
};
