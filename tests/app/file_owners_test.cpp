// A write keeps the file the user had: its owner, group, mode and other
// names stay, whoever writes it and wherever it lies; a link is followed to
// its file and stays a link (also one to a file not there yet); a write that
// cannot be done changes nothing, never waits on its target, and says which
// file and why. Through the writer every command uses (WriteUserFile: the
// project save, export, picture and PDF call it, the merge shares its
// parts), the check before a chooser asks (WriteRefusal), and the merge of
// yearly series (two files).
//
// Files of other users, and writes by an ordinary user, need the superuser
// to set up: the cases that need them run where the tests run as root (as
// in CI), the writes of an ordinary user in a child process that has become
// that user (no program here runs threads, so the child may do anything).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AccessLists.h"
#include "OtherUser.h"
#include "TempFolder.h"
#include "core/BriskoSession.h"
#include "core/FileNames.h"
#include "core/THydrology.h"

namespace {

namespace fs = std::filesystem;

// Users and groups that no one else uses: the user who writes, a colleague
// who owns files and folders, their shared group and another group.
constexpr uid_t kUser = 4201, kColleague = 4202;
constexpr gid_t kUserGroup = 4201, kShared = 4210, kOtherGroup = 4211;
const uid_t kMe = ::geteuid();
const gid_t kMyGroup = ::getegid();

bool Root() { return ::geteuid() == 0; }

std::optional<std::string> Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

QString Q(const std::string& bytes) { return TextOfBytes(bytes); }

// What write returns (a message, empty when it worked), run by kUser (a
// member of kShared) in a child process.
// (Its home folder, made by the fixture.)
std::string& UserHome() {
  static std::string home;
  return home;
}
std::string AsUser(const std::function<std::string()>& write) {
  ChildEnd end = InChild(write, UserIds{kUser, {kUserGroup, kShared}, UserHome()});
  if (!end.Exited()) end.out += "(the child ended abnormally)";
  return end.out;
}

// What write returns, run by the user the test runs as, or by kUser.
std::string WrittenBy(bool asUser, const std::function<std::string()>& write) { return asUser ? AsUser(write) : write(); }

// The writer every command uses, for a name in bytes.
std::string WriteUserFile(const std::string& name, const std::string& text) {
  return BriskoSession::WriteUserFile(Q(name), text).toStdString();
}

struct Node {
  std::string bytes;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t ino = 0;
  nlink_t links = 0;
};

Node NodeOf(const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(name.c_str(), &st), 0) << name;
  return {read_bytes(name), st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino, st.st_nlink};
}

bool IsLink(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void Own(const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
  ASSERT_EQ(::chown(name.c_str(), uid, gid), 0) << name;
  ASSERT_EQ(::chmod(name.c_str(), mode), 0) << name;
}

// The names in a folder (a temporary file left behind shows here).
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(folder)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

class FileOwners : public ::testing::Test {
protected:
  void SetUp() override {
    // The user of the child must reach the folders.
    ASSERT_EQ(::chmod(tmp.dir().c_str(), 0755), 0);
    if (Root()) {
      Own(home.dir(), kUser, kUserGroup, 0700);
      UserHome() = home.dir();
    }
    // The copies of old texts go to the user's home (where a folder may not
    // be written), not to a folder the environment names.
    stateHome_ = Environment("XDG_STATE_HOME");
    ::unsetenv("XDG_STATE_HOME");
  }
  void TearDown() override {
    if (stateHome_) ::setenv("XDG_STATE_HOME", stateHome_->c_str(), 1);
  }
  std::optional<std::string> stateHome_;
  // A folder of the test, made afresh with owner and mode.
  std::string Folder(const std::string& name, uid_t uid, gid_t gid, mode_t mode) {
    const std::string d = tmp.path(name);
    fs::remove_all(d);
    fs::create_directories(d);
    Own(d, uid, gid, mode);
    return d;
  }
  TempFolder tmp{"brisko_owners"};
  TempFolder home{"brisko_home"};  // the user's
};

// The owner, group, mode, access list and extended attributes stay,
// however the file is written: replaced by a rename where the new file can
// be given them (the ordinary case is as before: a new file put in place at
// once), else written in place (a colleague's file, a file of two names).
// Those the access list lets write the file still may.
TEST_F(FileOwners, AWriteKeepsOwnerGroupModeAccessListAndAttributes) {
  const std::optional<std::string> noLists = NoAccessLists(tmp.dir());
  struct Row {
    const char* what;
    bool asUser;  // written by kUser (else by the user the test runs as)
    uid_t dirUid;
    gid_t dirGid;
    mode_t dirMode;
    uid_t uid;
    gid_t gid;
    mode_t mode;
    bool inPlace;  // the same file takes the text; else a new one replaces it
    const char* entries = nullptr;  // added to the file's access list
    std::optional<UserIds> mayWrite = std::nullopt;  // a user the list lets write the file
    bool secondName = false;  // the file has a second name (a hard link)
  } const rows[] = {
      {"the user's own file in the user's own folder", false, kMe, kMyGroup, 0755, kMe, kMyGroup, 0640, false},
      {"the same, by an ordinary user", true, kUser, kUserGroup, 0755, kUser, kUserGroup, 0640, false},
      {"the user's own file of the shared group", true, kUser, kUserGroup, 0755, kUser, kShared, 0640, false},
      {"a colleague's group-writable file in the group's folder", true, kColleague, kShared, 02775, kColleague,
       kShared, 0664, true},
      {"another user's mode-666 file in the user's folder", true, kUser, kUserGroup, 0755, kColleague, kOtherGroup,
       0666, true},
      {"another user's mode-666 file, written by root", false, kMe, kMyGroup, 0755, kColleague, kOtherGroup, 0666,
       false},
      {"another user's mode-666 file in a sticky folder", true, 0, 0, 01777, kColleague, kOtherGroup, 0666, true},
      {"the user's own file in a sticky folder", true, 0, 0, 01777, kUser, kUserGroup, 0644, false},
      {"the user's own file in a folder the user may not write", true, 0, 0, 0755, kUser, kUserGroup, 0644, true},
      {"a group-writable file in a folder the user may not write", true, kColleague, kShared, 0755, kColleague,
       kShared, 0660, true},
      {"the user's own file that a colleague may write", false, kMe, kMyGroup, 0755, kMe, kMyGroup, 0644, false,
       "u:4202:rw", UserIds{kColleague, {kColleague}}},
      {"the same, by an ordinary user", true, kUser, kUserGroup, 0755, kUser, kUserGroup, 0640, false,
       "u:4202:rw,g:4211:r", UserIds{kColleague, {kColleague}}},
      {"a colleague's file that its access list lets the user write", true, kColleague, kShared, 02775, kColleague,
       kShared, 0644, true, "u:4201:rw"},
      {"a file of two names", false, kMe, kMyGroup, 0755, kMe, kMyGroup, 0640, true, "u:4202:r,g:4210:rw",
       UserIds{4203, {kShared}}, true},
  };
  const std::string note = "the user's own note";
  int tried = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const bool needsRoot = r.asUser || r.dirUid != kMe || r.uid != kMe || r.dirGid != kMyGroup || r.gid != kMyGroup ||
                           r.mayWrite;
    if ((needsRoot && !Root()) || (r.entries && noLists)) continue;
    ++tried;
    const std::string dir = Folder("d", kMe, kMyGroup, 0755);
    const std::string file = dir + "/data.txt";
    tmp.write("d/data.txt", "the old text\nof two lines\n");
    Own(file, r.uid, r.gid, r.mode);
    if (r.entries) {
      ASSERT_TRUE(SetAccessList(file, r.entries));
    }
    if (!noLists) {
      ASSERT_EQ(::setxattr(file.c_str(), "user.note", note.data(), note.size(), 0), 0);
    }
    std::vector<std::string> names{"data.txt"};
    if (r.secondName) {
      fs::create_hard_link(file, dir + "/second.txt");
      names.push_back("second.txt");
    }
    Own(dir, r.dirUid, r.dirGid, r.dirMode);
    const Node before = NodeOf(file);
    const std::string list = AccessListOf(file);
    const std::string text = "the new text, longer than the old one\n";
    EXPECT_EQ(WrittenBy(r.asUser, [&] { return WriteUserFile(file, text); }), "");
    const Node after = NodeOf(file);
    EXPECT_EQ(after.bytes, text);
    EXPECT_EQ(after.uid, before.uid) << "the owner stays";
    EXPECT_EQ(after.gid, before.gid) << "the group stays";
    EXPECT_EQ(after.mode, before.mode) << "the mode stays";
    if (!noLists) {
      EXPECT_EQ(AccessListOf(file), list) << "the access list stays";
      EXPECT_EQ(AttributeOf(file, "user.note"), note) << "the extended attribute stays";
    }
    if (r.inPlace) {
      EXPECT_EQ(after.ino, before.ino) << "written into the file itself";
    } else {
      EXPECT_NE(after.ino, before.ino) << "replaced at once by a whole new file";
    }
    if (r.mayWrite) {
      const ChildEnd other = InChild(
          [&] { return ::access(file.c_str(), W_OK) == 0 ? std::string("may write") : std::string("may not"); },
          *r.mayWrite);
      EXPECT_EQ(other.out, "may write") << "whom the access list lets write the file still may";
    }
    EXPECT_EQ(Names(dir), names) << "nothing else is left in the folder (no copy, no temporary file)";
    // A shorter text leaves nothing of the longer one behind.
    EXPECT_EQ(WrittenBy(r.asUser, [&] { return WriteUserFile(file, "short\n"); }), "");
    EXPECT_EQ(read_bytes(file), "short\n");
    EXPECT_EQ(NodeOf(file).uid, before.uid);
    Own(dir, kMe, kMyGroup, 0755);
  }
  EXPECT_EQ(tried, Root() ? (noLists ? 10 : 14) : 1);
}

// A link is followed to its file and stays a link; a file of two names
// (a hard link) stays one file of two names.
TEST_F(FileOwners, LinksStay) {
  struct Row {
    const char* what;
    std::function<void()> make;  // makes the files in the folder
    const char* written;         // the name written
    const char* file;            // the file that takes the text
    std::vector<const char*> links;   // names that stay symbolic links
    const char* secondName;      // the file's other name (a hard link), if any
  };
  const std::string d = tmp.dir();
  const Row rows[] = {
      {"a hard link", [&] { tmp.write("a.txt", "old\n"); fs::create_hard_link(d + "/a.txt", d + "/b.txt"); },
       "a.txt", "a.txt", {}, "b.txt"},
      {"a link to the file", [&] { tmp.write("a.txt", "old\n"); fs::create_symlink("a.txt", d + "/link"); },
       "link", "a.txt", {"link"}, nullptr},
      {"a link to a link to a file in a folder below",
       [&] {
         tmp.write("sub/a.txt", "old\n");
         fs::create_symlink("l2", d + "/l1");
         fs::create_symlink("sub/a.txt", d + "/l2");
       },
       "l1", "sub/a.txt", {"l1", "l2"}, nullptr},
      {"an absolute link", [&] { tmp.write("a.txt", "old\n"); fs::create_symlink(d + "/a.txt", d + "/link"); },
       "link", "a.txt", {"link"}, nullptr},
      {"a link to a file not there yet", [&] { fs::create_symlink("new.txt", d + "/link"); }, "link", "new.txt",
       {"link"}, nullptr},
      {"a link from a folder below to a file not there yet in another folder",
       [&] {
         fs::create_directories(d + "/sub");
         fs::create_directories(d + "/other");
         fs::create_symlink("../other/new.txt", d + "/sub/link");
       },
       "sub/link", "other/new.txt", {"sub/link"}, nullptr},
      {"a file in a linked folder",
       [&] {
         tmp.write("real/a.txt", "old\n");
         fs::create_directory_symlink("real", d + "/linkdir");
       },
       "linkdir/a.txt", "real/a.txt", {"linkdir"}, nullptr},
      {"a link to a file with a second name",
       [&] {
         tmp.write("a.txt", "old\n");
         fs::create_hard_link(d + "/a.txt", d + "/b.txt");
         fs::create_symlink("b.txt", d + "/link");
       },
       "link", "a.txt", {"link"}, "b.txt"},
  };
  const mode_t mask = ::umask(022);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    for (const std::string& n : Names(d)) fs::remove_all(d + "/" + n);
    r.make();
    const auto namesBefore = Names(d);
    const std::string text = "the new text\n";
    EXPECT_EQ(WriteUserFile(d + "/" + r.written, text), "");
    EXPECT_EQ(read_bytes(d + "/" + r.file), text);
    for (const char* l : r.links) EXPECT_TRUE(IsLink(d + "/" + l)) << l << " is still a link";
    EXPECT_FALSE(IsLink(d + "/" + r.file));
    if (r.secondName) {
      EXPECT_EQ(read_bytes(d + "/" + r.secondName), text) << "the second name names the same file";
      EXPECT_EQ(NodeOf(d + "/" + r.file).links, 2u);
    }
    EXPECT_EQ(NodeOf(d + "/" + r.file).mode, 0644u) << "a new file as new files are";
    auto expected = namesBefore;
    if (std::string(r.file) == "new.txt") {
      expected.push_back("new.txt");
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(Names(d), expected) << "no file but the one written is made";
  }
  ::umask(mask);
}

// A new file gets what its folder's default access list and the umask give,
// as a file that any program makes there (here one made with open and mode
// 666, as a shell's redirection makes it); a file without an access list of
// its own gets none from the folder when it is written again.
TEST_F(FileOwners, ANewFileGetsWhatItsFolderGives) {
  if (const std::optional<std::string> why = NoAccessLists(tmp.dir())) GTEST_SKIP() << *why;
  struct Row {
    const char* what;
    bool asUser;
    const char* defaults;  // the folder's default access list, or none
    mode_t umask;
    const char* expected;  // in the new file's access list, or its mode in octal
  } const rows[] = {
      {"a folder whose default list lets the team write", false, "d:g:4210:rw,d:u:4202:rw", 022, "mask::rw-"},
      {"the same, by an ordinary user with umask 077", true, "d:g:4210:rw", 077, "group:4210:rw-"},
      {"a folder without a default list, umask 027", true, nullptr, 027, "640"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.asUser && !Root()) continue;
    const std::string dir = Folder("d", r.asUser ? kUser : kMe, r.asUser ? kUserGroup : kMyGroup, 0755);
    tmp.write("d/plain.txt", "a file made before the folder had a default list\n");
    Own(dir + "/plain.txt", r.asUser ? kUser : kMe, r.asUser ? kUserGroup : kMyGroup, 0644);
    if (r.defaults) {
      ASSERT_TRUE(SetAccessList(dir, r.defaults));
    }
    const std::string plainList = AccessListOf(dir + "/plain.txt");
    const ChildEnd end = InChild(
        [&] {
          ::umask(r.umask);
          const int fd = ::open((dir + "/made.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
          if (fd < 0) return std::string("(no file made)");
          ::close(fd);
          return WriteUserFile(dir + "/new.txt", "the new text\n") + WriteUserFile(dir + "/plain.txt", "again\n");
        },
        r.asUser ? std::optional<UserIds>(UserIds{kUser, {kUserGroup, kShared}}) : std::nullopt);
    ASSERT_EQ(end.out, "");
    const std::string list = AccessListOf(dir + "/new.txt");
    EXPECT_EQ(list, AccessListOf(dir + "/made.txt")) << "as any program's new file";
    EXPECT_EQ(NodeOf(dir + "/new.txt").mode, NodeOf(dir + "/made.txt").mode);
    if (r.defaults) {
      EXPECT_NE(list.find(r.expected), std::string::npos) << list;
    } else {
      EXPECT_EQ(NodeOf(dir + "/new.txt").mode, std::stoul(r.expected, nullptr, 8));
    }
    EXPECT_EQ(read_bytes(dir + "/plain.txt"), "again\n");
    EXPECT_EQ(AccessListOf(dir + "/plain.txt"), plainList) << "no list from the folder";
    EXPECT_EQ(NodeOf(dir + "/plain.txt").mode, 0644u);
  }
}

// A file whose own name takes every byte a name may have is written as any
// other: replaced by a rename (the new file is made beside it under a
// shorter name), or written in place (the copy of its old text too).
TEST_F(FileOwners, ANameOfTheLongestLengthIsWritten) {
  const std::string d = tmp.dir();
  // 255 bytes: ASCII, and letters of two bytes each (a cut keeps them whole).
  std::string umlauts;
  while (umlauts.size() + 2 <= NAME_MAX - 5) umlauts += "\xC3\xBC";
  for (const std::string& own : {std::string(NAME_MAX - 4, 'n') + ".txt", umlauts + std::string(NAME_MAX - 4 - umlauts.size(), 'x') + ".txt"}) {
    ASSERT_EQ(own.size(), static_cast<size_t>(NAME_MAX));
    for (const bool secondName : {false, true}) {
      SCOPED_TRACE(std::string(secondName ? "in place, " : "by a rename, ") + own.substr(0, 4));
      for (const std::string& n : Names(d)) fs::remove_all(d + "/" + n);
      tmp.write(own, "the old text\n");
      std::vector<std::string> names{own};
      if (secondName) {
        fs::create_hard_link(d + "/" + own, d + "/second");
        names.push_back("second");
      }
      std::sort(names.begin(), names.end());
      EXPECT_EQ(WriteUserFile(d + "/" + own, "the new text\n"), "");
      EXPECT_EQ(read_bytes(d + "/" + own), "the new text\n");
      EXPECT_EQ(Names(d), names) << "nothing else is left";
    }
  }
}

// A write that cannot be done changes nothing, never waits on its target
// (a FIFO with no reader would stop the program), and says which file and
// why, in the same words before anything is asked (WriteRefusal) and when
// the write is tried.
TEST_F(FileOwners, AWriteThatCannotBeDoneSaysWhichFileAndWhy) {
  const std::string d = tmp.dir();
  const QString D = Q(d);
  struct Row {
    const char* what;
    std::function<void()> make;
    const char* written;
    QString message;
    bool asUser = false;
    const char* stateHome = nullptr;  // XDG_STATE_HOME, in the folder (else as it is)
  };
  // A file of the user's in a folder "ro" the user may not write.
  auto usersFileInRo = [&](const std::string& name, mode_t mode) {
    tmp.write("ro/" + name, "old\n");
    Own(d + "/ro/" + name, kUser, kUserGroup, mode);
    Own(d + "/ro", kMe, kMyGroup, 0755);
  };
  const Row rows[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0666), 0); }, "fifo",
       "Cannot write " + D + "/fifo: it is a FIFO (named pipe), not a regular file !"},
      {"a link to a FIFO",
       [&] {
         ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0666), 0);
         fs::create_symlink("fifo", d + "/link");
       },
       "link", "Cannot write " + D + "/link, which is " + D + "/fifo: it is a FIFO (named pipe), not a regular file !"},
      {"a folder", [&] { fs::create_directory(d + "/folder"); }, "folder",
       "Cannot write " + D + "/folder: it is a folder, not a regular file !"},
      {"a link to a device", [&] { fs::create_symlink("/dev/null", d + "/null"); }, "null",
       "Cannot write " + D + "/null, which is /dev/null: it is a device, not a regular file !"},
      {"a socket",
       [&] {
         const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un a{};
         a.sun_family = AF_UNIX;
         const std::string p = d + "/socket";
         ASSERT_LT(p.size(), sizeof a.sun_path);
         std::copy(p.begin(), p.end(), a.sun_path);
         ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
         ::close(s);
       },
       "socket", "Cannot write " + D + "/socket: it is a socket, not a regular file !"},
      {"a folder that does not exist", [] {}, "no/x.txt",
       "Cannot write " + D + "/no/x.txt: the folder " + D + "/no does not exist !"},
      {"a link into a folder that does not exist", [&] { fs::create_symlink("no/x.txt", d + "/link"); }, "link",
       "Cannot write " + D + "/link, which is " + D + "/no/x.txt: the folder " + D + "/no does not exist !"},
      {"links in a circle",
       [&] {
         fs::create_symlink("b", d + "/a");
         fs::create_symlink("a", d + "/b");
       },
       "a", "Cannot write " + D + "/a: its links lead round in a circle !"},
      {"a path through a file", [&] { tmp.write("file", "x"); }, "file/x.txt",
       "Cannot write " + D + "/file/x.txt: a part of its path is not a folder !"},
      {"a write-protected file",
       [&] {
         tmp.write("prot.txt", "old\n");
         Own(d + "/prot.txt", kMe, kMyGroup, 0444);
       },
       "prot.txt", "Cannot write " + D + "/prot.txt: the file is write-protected !"},
      {"a link to a write-protected file",
       [&] {
         tmp.write("prot.txt", "old\n");
         Own(d + "/prot.txt", kMe, kMyGroup, 0444);
         fs::create_symlink("prot.txt", d + "/link_prot");
       },
       "link_prot", "Cannot write " + D + "/link_prot, which is " + D + "/prot.txt: the file is write-protected !"},
      {"a write-protected file in a linked folder",
       [&] {
         tmp.write("real/prot.txt", "old\n");
         Own(d + "/real/prot.txt", kMe, kMyGroup, 0444);
         fs::create_directory_symlink("real", d + "/linkdir");
       },
       "linkdir/prot.txt",
       "Cannot write " + D + "/linkdir/prot.txt, which is " + D + "/real/prot.txt: the file is write-protected !"},
      {"a new file in a folder the user may not write",
       [&] {
         fs::create_directory(d + "/ro");
         Own(d + "/ro", kMe, kMyGroup, 0755);
       },
       "ro/new.txt", "Cannot write " + D + "/ro/new.txt: the folder " + D + "/ro is not writable !", true},
      {"a link to a file not there yet in a folder the user may not write",
       [&] {
         fs::create_directory(d + "/ro");
         Own(d + "/ro", kMe, kMyGroup, 0755);
         fs::create_symlink("ro/new.txt", d + "/link");
       },
       "link", "Cannot write " + D + "/link, which is " + D + "/ro/new.txt: the folder " + D + "/ro is not writable !",
       true},
      // A file written in place needs to be read, and a folder for the copy
      // of its old text: said before anything is asked too.
      {"a write-only file in a folder the user may not write",
       [&] { usersFileInRo("wo.txt", 0200); }, "ro/wo.txt",
       "Cannot write " + D +
           "/ro/wo.txt: it must be written in place, which needs it readable (to keep its old text until the new "
           "one is whole) !",
       true},
      {"a file in a folder the user may not write, and no folder for the copy of its old text",
       [&] { usersFileInRo("mine.txt", 0644); }, "ro/mine.txt",
       "Cannot write " + D +
           "/ro/mine.txt: it must be written in place, and there is no folder to keep a copy of its old text in "
           "until the new one is whole (neither " + D + "/ro nor " + D + "/ro/state/Brisko/backup may be written) !",
       true, "ro/state"},
      // Names with "." and ".." parts are shown as the system resolves them.
      {"a name with \"..\" and \".\" parts",
       [&] {
         tmp.write("prot.txt", "old\n");
         Own(d + "/prot.txt", kMe, kMyGroup, 0444);
         fs::create_directory(d + "/sub");
       },
       "sub/.././prot.txt", "Cannot write " + D + "/prot.txt: the file is write-protected !"},
      {"\"..\" after a linked folder goes up from where the link leads",
       [&] {
         tmp.write("real/prot.txt", "old\n");
         Own(d + "/real/prot.txt", kMe, kMyGroup, 0444);
         fs::create_directories(d + "/real/sub");
         fs::create_directory_symlink("real/sub", d + "/linkdir");
       },
       "linkdir/../prot.txt", "Cannot write " + D + "/real/prot.txt: the file is write-protected !"},
      {"\"..\" after a folder that does not exist stays",
       [] {}, "no/./../x.txt", "Cannot write " + D + "/no/../x.txt: the folder " + D + "/no/.. does not exist !"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    if (r.asUser && !Root()) continue;
    for (const std::string& n : Names(d)) fs::remove_all(d + "/" + n);
    r.make();
    const std::optional<std::string> stateHome = Environment("XDG_STATE_HOME");
    if (r.stateHome) ::setenv("XDG_STATE_HOME", (d + "/" + r.stateHome).c_str(), 1);
    const auto before = Names(d);
    // A reader of a FIFO sees whether anything was written into it.
    const int reader = ::open((d + "/fifo").c_str(), O_RDONLY | O_NONBLOCK);
    const std::string name = d + "/" + r.written;
    EXPECT_EQ(WrittenBy(r.asUser,
                  [&] {
                    const std::optional<QString> refusal = BriskoSession::WriteRefusal(Q(name));
                    return refusal ? refusal->toStdString() : std::string("(no refusal)");
                  }),
              r.message.toStdString())
        << "said before anything is asked";
    EXPECT_EQ(WrittenBy(r.asUser, [&] { return WriteUserFile(name, "the new text\n"); }), r.message.toStdString());
    EXPECT_EQ(Names(d), before) << "nothing is made";
    if (reader >= 0) {
      char c = 0;
      EXPECT_LE(::read(reader, &c, 1), 0) << "nothing went into the FIFO";
      ::close(reader);
    }
    for (const char* prot : {"/prot.txt", "/real/prot.txt", "/ro/wo.txt", "/ro/mine.txt"}) {
      if (fs::exists(d + prot)) {
        EXPECT_EQ(read_bytes(d + prot), "old\n") << prot << " keeps its text";
      }
    }
    if (stateHome) ::setenv("XDG_STATE_HOME", stateHome->c_str(), 1);
    else ::unsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(!fs::exists(UserHome() + "/.local/state/Brisko/backup") ||
                fs::is_empty(UserHome() + "/.local/state/Brisko/backup"))
        << "no copy of an old text is left";
    Own(d, kMe, kMyGroup, 0755);
    if (fs::exists(d + "/ro")) Own(d + "/ro", kMe, kMyGroup, 0755);
  }
}

// The merge of yearly series writes the data file and the yearly file
// together: where the data file is kept by writing into it (another user's
// file in a sticky folder, the user's own file in a folder the user may not
// write), both are written and keep their owners; where the yearly file
// cannot be made, neither is.
TEST_F(FileOwners, TheMergeWritesBothFilesOrNeither) {
  if (!Root()) GTEST_SKIP() << "needs files of other users, and a user who writes them, set up as root";
  const QString exe = QString::fromUtf8(BRISKO_PROGRAM_DIR);
  QDir::setCurrent(exe);
  BriskoSession session(exe, "");
  session.FillSunshineUnits();
  session.OpenProject(exe + "example_monthly.txt");
  session.CheckRunFields();
  session.BuildWeather();
  session.RunModel();
  ASSERT_TRUE(session.LastResults().has_value());

  struct Row {
    const char* what;
    mode_t dataDirMode;
    uid_t dataUid;
    gid_t dataGid;
    mode_t yearlyDirMode;
    bool yearlyThere;
    bool written;  // both files, else neither
  } const rows[] = {
      {"another user's mode-666 file in a sticky folder, a new yearly file", 01777, kColleague, kOtherGroup, 0755,
       false, true},
      {"the same, the user's own yearly file", 01777, kColleague, kOtherGroup, 0755, true, true},
      {"the user's own file in a folder the user may not write, a new yearly file", 0755, kUser, kUserGroup, 0755,
       false, true},
      {"a new yearly file in a folder the user may not write", 0755, kUser, kUserGroup, 0555, false, false},
  };
  const std::string original = "rf_min 0.3\nTempC 8\n";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string dataDir = Folder("data", kMe, kMyGroup, 0755);
    const std::string yearlyDir = Folder("yearly", kUser, kUserGroup, 0755);
    tmp.write("data/qvz.dat", original);
    Own(dataDir + "/qvz.dat", r.dataUid, r.dataGid, 0666);
    if (r.yearlyThere) {
      tmp.write("yearly/y.txt", "!an older yearly file\n");
      Own(yearlyDir + "/y.txt", kUser, kUserGroup, 0644);
    }
    Own(dataDir, 0, 0, r.dataDirMode);
    Own(yearlyDir, kUser, kUserGroup, r.yearlyDirMode);
    BriskoSession::MergeRequest request;
    request.ticks[0] = true;  // rf_min
    request.dataFile = Q(dataDir + "/qvz.dat");
    request.content = original;
    request.resolution = 1;
    request.yearlyFile = Q(yearlyDir + "/y.txt");
    request.firstYear = "2000";
    request.date = "1.2.2024";
    const std::string shown = AsUser([&] {
      const BriskoSession::Message m = session.Merge(request, session.Input(), *session.LastResults());
      return m.text.toStdString();
    });
    const Node data = NodeOf(dataDir + "/qvz.dat");
    EXPECT_EQ(data.uid, r.dataUid) << "the data file keeps its owner";
    EXPECT_EQ(data.mode, 0666u);
    if (r.written) {
      EXPECT_EQ(shown, "Results saved in " + dataDir + "/qvz.dat");
      EXPECT_NE(data.bytes.find("! from Brisko"), std::string::npos) << data.bytes;
      EXPECT_EQ(read_bytes(yearlyDir + "/y.txt").substr(0, 6), "!Year,");
    } else {
      EXPECT_EQ(shown, "Cannot write " + yearlyDir + "/y.txt: the folder " + yearlyDir +
                           " is not writable !\nThe QVZ file is unchanged.");
      EXPECT_EQ(data.bytes, original);
      EXPECT_FALSE(fs::exists(yearlyDir + "/y.txt"));
    }
    Own(dataDir, kMe, kMyGroup, 0755);
    Own(yearlyDir, kMe, kMyGroup, 0755);
  }
}

}  // namespace
