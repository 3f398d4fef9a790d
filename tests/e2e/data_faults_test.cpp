// Faults in the files the programs read and write, through the real binaries: each row of the table ends in
// exactly the report it names, and nothing from a file ever reaches the terminal as a control byte.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/e2e/tmux_session.h"
#include "tests/support/file_bytes.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using testsupport::readBytes;
using testsupport::writeBytes;

// The screen text as one line: a full 80-column row runs on into the next (the screen wraps long text
// there), other line ends become blanks, and runs of blanks are single blanks.
std::string flattened(const std::string& screen) {
  std::string out;
  int column = 0;
  for (char c : screen) {
    if (c == '\n') {
      if (column != 80 && !out.empty() && out.back() != ' ') out += ' ';
      column = 0;
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++column;  // a UTF-8 character's first byte
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::string controlBytesIn(const std::string& output) {
  std::string found;
  for (unsigned char c : output) {
    if (c < 32 && c != '\n') found += "#" + std::to_string(c) + " ";
  }
  return found;
}

// Records of each file, as "count, then records", one per line.
std::string malts(int count, int records) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 1; i <= records; ++i) text += "Malt " + std::to_string(i) + ",1.036,3\r\n";
  return text;
}
std::string hops(int count, int records) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 1; i <= records; ++i) text += "Hop " + std::to_string(i) + ",5.5\r\n";
  return text;
}
std::string finishingHops(int count, int records) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 1; i <= records; ++i) text += "Hop " + std::to_string(i) + "\r\n";
  return text;
}

const char* const kLoaderSite = " in line 120 of module KAVROLIN at address ";
const std::string kHostile =
    "A\x1b]2;HIJACK\x07"
    "B\x1b[31;7mQQ\x08\x0c\x09"
    "C";

// Pipe: a named pipe nobody writes to; Endless: a link to /dev/zero.
enum class Setup { Contents, Missing, Directory, Unreadable, Pipe, Endless };

struct DataFault {
  const char* label;
  const char* file;
  Setup setup;
  std::string contents;
  std::string expected;  // in the flattened last screen
  int status;            // exit status
};

std::vector<DataFault> dataFaults() {
  const std::string tooLongName(10000, 'N');
  std::vector<DataFault> rows;
  for (const char* file : {"malt.dat", "hop.dat", "finhop.dat"}) {
    const std::string f = file;
    auto records = [&](int count, int n) {
      return f == "malt.dat" ? malts(count, n) : f == "hop.dat" ? hops(count, n) : finishingHops(count, n);
    };
    const int limit = f == "malt.dat" ? 31 : 44;
    rows.push_back({"missing", file, Setup::Missing, "", std::string("File not found") + kLoaderSite, 1});
    rows.push_back(
        {"empty", file, Setup::Contents, "", std::string("Input past end of file") + kLoaderSite, 1});
    rows.push_back(
        {"a directory", file, Setup::Directory, "", std::string("Path/File access error") + kLoaderSite, 1});
    rows.push_back(
        {"a named pipe", file, Setup::Pipe, "", std::string("Path/File access error") + kLoaderSite, 1});
    rows.push_back({"a link to /dev/zero", file, Setup::Endless, "",
                    std::string("Path/File access error") + kLoaderSite, 1});
    rows.push_back({"a megabyte of NUL bytes", file, Setup::Contents, std::string(1 << 20, '\0'),
                    "Item too long in " + f + " (at most 65536 characters)" + kLoaderSite, 1});
    rows.push_back({"a name one character too long", file, Setup::Contents,
                    "1\r\n\"" + std::string(65537, 'N') + "\"\r\n",
                    "Item too long in " + f + " (at most 65536 characters)" + kLoaderSite, 1});
    rows.push_back({"a 100,000-character name", file, Setup::Contents,
                    "1\r\n\"" + std::string(100000, 'N') + "\"\r\n",
                    "Item too long in " + f + " (at most 65536 characters)" + kLoaderSite, 1});
    rows.push_back({"unreadable", file, Setup::Unreadable, records(2, 2),
                    std::string("Path/File access error") + kLoaderSite, 1});
    for (int count : {0, -1}) {
      rows.push_back(
          {"count below 1", file, Setup::Contents, records(count, 2),
           "Too few records in " + f + " (" + std::to_string(count) + "; at least 1)" + kLoaderSite, 1});
    }
    for (int count : {limit + 1, 51}) {
      rows.push_back({"count above the screen's limit", file, Setup::Contents, records(count, count),
                      "Too many records in " + f + " (" + std::to_string(count) + "; at most " +
                          std::to_string(limit) + ")" + kLoaderSite,
                      1});
    }
    rows.push_back(
        {"count of 1E39", file, Setup::Contents, "1E39\r\n", std::string("Overflow") + kLoaderSite, 1});
    rows.push_back({"garbage count", file, Setup::Contents, "lots\r\nA,1,1\r\n",
                    "Too few records in " + f + " (0; at least 1)" + kLoaderSite, 1});
    rows.push_back({"too few items", file, Setup::Contents, records(3, 2),
                    std::string("Input past end of file") + kLoaderSite, 1});
    rows.push_back({"a 10,000-character name", file, Setup::Contents,
                    "2\r\n" + tooLongName +
                        (f == "malt.dat"  ? ",1.036,3"
                         : f == "hop.dat" ? ",5.5"
                                          : "") +
                        "\r\n" + records(1, 1).substr(3),
                    "How many gallons of wort will you make (default = 5.5, 0 to quit)? 0", 0});
  }
  rows.push_back({"1E39 gravity", "malt.dat", Setup::Contents, "2\r\nA,1E39,2\r\nB,1,0\r\n",
                  std::string("Overflow") + kLoaderSite, 1});
  rows.push_back({"1E39 bitterness", "hop.dat", Setup::Contents, "1\r\nA,1E39\r\n",
                  std::string("Overflow") + kLoaderSite, 1});
  rows.push_back({"garbage numbers read as 0", "malt.dat", Setup::Contents, "2\r\nA,abc,xyz\r\nB,1,0\r\n",
                  "How many gallons of wort will you make (default = 5.5, 0 to quit)? 0", 0});
  return rows;
}

bool canRunAsNobody() {
  return ::geteuid() == 0 && fs::exists("/usr/bin/setpriv");
}

TEST(DataFileFaults, EachEndsInItsReport) {
  for (const DataFault& row : dataFaults()) {
    SCOPED_TRACE(std::string(row.file) + ": " + row.label);
    ScratchFolder folder;
    folder.copyAllFrom(dataFolder());
    const fs::path target = folder.path() / row.file;
    std::vector<std::string> argv = {formulatorBinary().string()};
    switch (row.setup) {
      case Setup::Contents:
        writeBytes(target, row.contents);
        break;
      case Setup::Missing:
        fs::remove(target);
        break;
      case Setup::Directory:
        fs::remove(target);
        fs::create_directory(target);
        break;
      case Setup::Pipe:
        fs::remove(target);
        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        break;
      case Setup::Endless:
        fs::remove(target);
        fs::create_symlink("/dev/zero", target);
        break;
      case Setup::Unreadable:
        writeBytes(target, row.contents);
        fs::permissions(target, fs::perms::none);
        if (::geteuid() == 0) {
          // Permissions do not stop root: run as nobody.
          if (!canRunAsNobody()) {
            std::printf("skipped %s unreadable: running as root without setpriv\n", row.file);
            continue;
          }
          fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
          argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        break;
    }
    const auto started = std::chrono::steady_clock::now();
    const CommandResult run = runCommand(argv, "0\r\n", false, folder.path());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "never a hang";
    EXPECT_EQ(run.status, row.status) << run.output;
    EXPECT_NE(flattened(run.output).find(row.expected), std::string::npos) << run.output;
    EXPECT_EQ(controlBytesIn(run.output), "");
  }
}

// Names holding control bytes and escape sequences show as their glyphs on the grain bill; the long name is
// cut to its field.
TEST(DataFileFaults, HostileNamesShowAsGlyphs) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  writeBytes(folder.path() / "malt.dat", "3\r\n" + std::string(10000, 'N') + ",1.036,3\r\n" + kHostile +
                                             ",1.030,2\r\nWORT VOLUME,1,0\r\n");
  const CommandResult run = runCommand({formulatorBinary().string()}, "5\r\nBeer\r\n", false, folder.path());
  EXPECT_EQ(run.status, 1) << "the input ends at the grain bill";
  EXPECT_NE(run.output.find("NNNNNNNNNNNNNN 1.036"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("A\u2190]2;HIJACK\u2022B\u2190"), std::string::npos) << run.output;
  EXPECT_EQ(controlBytesIn(run.output), "");
}

// recipe.lst with control bytes, escape sequences, a 60,000-character line, NUL bytes and no final line end.
std::string hostileRecipeList() {
  return "first\r\n" + kHostile + "\r\n" + std::string(60000, 'L') + "\r\nnul\0\0end\r\nlast line"s;
}

// A recipe list that is no text file, or has a line no page could hold: a report naming it, never a hang.
TEST(RecipeListFaults, EndlessOrBlockingListsEndInTheirReport) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::string expected;  // in the flattened last screen
    std::string onErrors;  // the line on standard error
  };
  const Case cases[] = {
      {"a named pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
       "Path/File access error in module", "keldrim: recipe.lst: not a regular file but a named pipe"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "Path/File access error in module", "keldrim: recipe.lst: not a regular file but a character device"},
      {"a line one character too long", [](const fs::path& p) { writeBytes(p, std::string(65537, 'L')); },
       "Line too long in recipe.lst (at most 65536 characters) in module",
       "keldrim: recipe.lst: a line longer than 65536 characters"},
      {"a line of 70,000 characters", [](const fs::path& p) { writeBytes(p, std::string(70000, 'L')); },
       "Line too long in recipe.lst (at most 65536 characters) in module",
       "keldrim: recipe.lst: a line longer than 65536 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.copyAllFrom(dataFolder());
    fs::remove(folder.path() / "recipe.lst");
    c.make(folder.path() / "recipe.lst");
    const CommandResult screen = runCommand({guideBinary().string()}, " 3", false, folder.path());
    EXPECT_EQ(screen.status, 1);
    EXPECT_NE(flattened(screen.output).find(c.expected), std::string::npos) << screen.output;
    const CommandResult both = runCommand({guideBinary().string()}, " 3", true, folder.path());
    EXPECT_NE(both.output.find(c.onErrors), std::string::npos) << both.output;
  }
}

TEST(RecipeListFaults, TheViewerShowsEveryLineWithoutControlBytes) {
  ScratchFolder folder;
  folder.copyAllFrom(dataFolder());
  writeBytes(folder.path() / "recipe.lst", hostileRecipeList());
  const CommandResult run = runCommand({guideBinary().string()}, " 3", false, folder.path());
  EXPECT_EQ(run.status, 1) << "the input ends at the first page's prompt";
  EXPECT_NE(run.output.find(std::string(80, 'L') + "\n" + std::string(80, 'L') + "\nnulend\nlast line "),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Press any old key to continue"), std::string::npos) << run.output;
  EXPECT_EQ(controlBytesIn(run.output), "");
}

using RecipeListInTerminal = EndToEnd;

// In a real terminal: what the file holds reaches the pane as glyphs, never as the sequences themselves.
TEST_F(RecipeListInTerminal, EscapeSequencesNeverReachTheTerminal) {
  writeBytes(folder.path() / "recipe.lst", "first\r\n" + kHostile + "\r\nlast\r\n");
  tmux.start({guideBinary().string()}, folder.path());
  tmux.waitForText("The Tunvale");
  tmux.startRecording();
  tmux.sendKeys({"Space"});
  tmux.waitForText("Choose One:");
  tmux.sendKeys({"3"});
  const Capture page = tmux.waitForText("HIJACK");
  EXPECT_TRUE(page.contains("A\u2190]2;HIJACK\u2022B\u2190[31;7mQQ\u25d8\u2640\u25cbC")) << page.text();
  const std::string bytes = tmux.recorded();
  EXPECT_NE(bytes.find("]2;HIJACK"), std::string::npos) << "the recording holds the page";
  EXPECT_EQ(bytes.find("\x1b]2;HIJACK"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[31;7mQQ"), std::string::npos);
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  EXPECT_EQ(bytes.find('\x0c'), std::string::npos);
  EXPECT_TRUE(page.contains("first")) << page.text();
}

// A small file system of our own for the report file: read-only, or full.
class PrivateMount {
 public:
  explicit PrivateMount(const fs::path& at, const std::string& options) : at_(at) {
    fs::create_directory(at_);
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~PrivateMount() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  PrivateMount(const PrivateMount&) = delete;
  PrivateMount& operator=(const PrivateMount&) = delete;
  bool mounted() const { return mounted_; }
  bool makeReadOnly() { return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

void copyData(const fs::path& to) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"})
    fs::copy_file(dataFolder() / name, to / name, fs::copy_options::overwrite_existing);
}

// The volume, a name, and Esc at the grain bill: the grain section is written as the screen ends.
const char* const kToTheGrainSection = "5\r\nBeer\r\n\x1bx";

// A tmpfs of `size` at scratch/name holding the data files, or nothing when none can be mounted here.
std::optional<fs::path> mountedData(const fs::path& scratch, const char* name, const char* size,
                                    std::optional<PrivateMount>& mount) {
  const fs::path at = scratch / name;
  mount.emplace(at, size);
  if (!mount->mounted()) return std::nullopt;
  copyData(at);
  return at;
}

// Each way the report file cannot be written when the grain section is saved: the fatal report names it
// at line 120 and the run ends with status 1. A case this machine cannot set up (tmpfs needs root in a mount
// namespace) is passed over with a note.
TEST(ReportFileFaults, EachWayTheReportCannotBeWritten) {
  struct Case {
    const char* what;
    const char* report;
    bool noReport;       // the report was never whole, so none may be left
    const char* oldXml;  // recipe.xml before the run, which must be left as it was (nullptr: none)
    // Sets up the fault and returns the folder to run in, or nothing when it cannot be set up here.
    std::function<std::optional<fs::path>(const fs::path& scratch, std::optional<PrivateMount>& mount)>
        prepare;
  };
  const Case cases[] = {
      {"a directory in its place", "Writing recipe to print file Path/File access error in line 120", false,
       "the last recipe",
       [](const fs::path& scratch, std::optional<PrivateMount>&) -> std::optional<fs::path> {
         copyData(scratch);
         fs::create_directory(scratch / "recipe.prn");
         std::ofstream(scratch / "recipe.xml", std::ios::binary) << "the last recipe";
         return scratch;
       }},
      {"a read-only folder", "Writing recipe to print file Permission denied in line 120", false, nullptr,
       [](const fs::path& scratch, std::optional<PrivateMount>& mount) -> std::optional<fs::path> {
         std::optional<fs::path> at = mountedData(scratch, "ro", "size=256k", mount);
         if (at && !mount->makeReadOnly()) return std::nullopt;
         return at;
       }},
      {"a full disk", "Writing recipe to print file Disk full in line 120", true, nullptr,
       [](const fs::path& scratch, std::optional<PrivateMount>& mount) -> std::optional<fs::path> {
         std::optional<fs::path> at = mountedData(scratch, "full", "size=16k", mount);
         if (!at) return std::nullopt;
         std::ofstream filler(*at / "filler", std::ios::binary);
         const std::string block(1024, 'x');
         for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
         return at;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    std::optional<PrivateMount> mount;
    const std::optional<fs::path> at = c.prepare(folder.path(), mount);
    if (!at) {
      std::printf("passed over: %s (cannot set it up here)\n", c.what);
      continue;
    }
    const CommandResult run = runCommand({formulatorBinary().string()}, kToTheGrainSection, false, *at);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(flattened(run.output).find(c.report), std::string::npos) << run.output;
    if (c.noReport) {
      EXPECT_FALSE(fs::exists(*at / "recipe.prn"));
      EXPECT_FALSE(fs::exists(*at / "recipe.xml")) << "nor recipe.xml without it";
    }
    if (c.oldXml) {
      EXPECT_EQ(readBytes(*at / "recipe.xml"), c.oldXml) << "recipe.xml is not replaced alone";
    }
  }
}

// What stood at recipe.prn before the run says nothing of the new file's mode beyond its permission bits:
// set-id bits are dropped, and a symbolic link is replaced by a file without its target being looked at.
TEST(ReportFileFaults, TheNewReportKeepsOnlyThePermissionBits) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> prepare;
    fs::perms want;
  };
  const fs::perms created = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read;  // 0644, as the test's umask of 022 makes a new file
  const Case cases[] = {
      {"made set-id (6755)",
       [](const fs::path& folder) {
         std::ofstream(folder / "recipe.prn", std::ios::binary) << "old";
         fs::permissions(folder / "recipe.prn", static_cast<fs::perms>(06755));
       },
       static_cast<fs::perms>(0755)},
      {"a symbolic link to a private file",
       [](const fs::path& folder) {
         std::ofstream(folder / "target", std::ios::binary) << "target";
         fs::permissions(folder / "target", fs::perms::owner_all);
         fs::create_symlink(folder / "target", folder / "recipe.prn");
       },
       created},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    copyData(folder.path());
    c.prepare(folder.path());
    const CommandResult run =
        runCommand({"/bin/sh", "-c", "umask 022 && exec \"$0\"", formulatorBinary().string()},
                   std::string(kToTheGrainSection) + "\x1bx\x1bxn\r\n0\r\n", false, folder.path());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / "recipe.prn")));
    EXPECT_EQ(fs::symlink_status(folder.path() / "recipe.prn").permissions(), c.want);
    EXPECT_EQ(fs::status(folder.path() / "recipe.xml").permissions(), created);
    if (fs::exists(folder.path() / "target")) {
      EXPECT_EQ(readBytes(folder.path() / "target"), "target");
      EXPECT_EQ(fs::status(folder.path() / "target").permissions(), fs::perms::owner_all);
    }
  }
}

// recipe.prn cannot be replaced by the user who runs the program while the other files of the recipe could
// be: none of the three is replaced, no temporary file is left, and the last line names the file that failed.
// Run as an unprivileged user, since permissions do not stop root.
TEST(ReportFileFaults, ARecipeFileTheUserMayNotReplaceKeepsAllThree) {
  struct Case {
    const char* what;
    const char* failed;  // the file the last line names; nullptr: any of the three (none can be replaced)
    bool asRoot;         // recipe.prn belongs to root (the run's user is another)
    fs::perms folderMode;
    fs::perms reportMode;
  };
  const Case cases[] = {
      {"read-only in a folder the user may not write", nullptr, false, static_cast<fs::perms>(0555),
       static_cast<fs::perms>(0444)},
      {"another user's, in a shared folder with the sticky bit", "recipe.prn", true,
       static_cast<fs::perms>(01777), static_cast<fs::perms>(0644)},
  };
  const bool root = ::geteuid() == 0;
  if (root && !canRunAsNobody()) GTEST_SKIP() << "running as root without setpriv: no unprivileged user";
  const std::vector<std::string> files = {"recipe.prn", "recipe.xml", "recipes.xml"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asRoot && !root) GTEST_SKIP() << "a file of another user can only be made as root";
    ScratchFolder folder;
    copyData(folder.path());
    runCommand({formulatorBinary().string()}, "5\r\nOld\r\n\x1bx\x1bx\x1bxn\r\n0\r\n", false, folder.path());
    // Nothing but the data files and the recipe's three.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (!name.ends_with(".dat") && std::find(files.begin(), files.end(), name) == files.end())
        fs::remove_all(entry.path());
    }
    std::vector<std::string> before;
    for (const std::string& name : files) {
      before.push_back(readBytes(folder.path() / name));
      ASSERT_FALSE(before.back().empty()) << name;
      if (root) {
        ASSERT_EQ(::chown((folder.path() / name).c_str(), 65534, 65534), 0);
      }
    }
    if (c.asRoot) {
      ASSERT_EQ(::chown((folder.path() / "recipe.prn").c_str(), 0, 0), 0);
    }
    fs::permissions(folder.path() / "recipe.prn", c.reportMode);
    fs::permissions(folder.path(), c.folderMode);
    std::vector<std::string> argv = {formulatorBinary().string()};
    if (root)
      argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const CommandResult run = runCommand(argv, kToTheGrainSection, true, folder.path());
    fs::permissions(folder.path(), fs::perms::owner_all);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(flattened(run.output).find("Writing recipe to print file Path/File access error in line 120"),
              std::string::npos)
        << run.output;
    std::string text = run.output;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::string line = text.substr(text.rfind('\n') + 1);
    if (c.failed) {
      EXPECT_EQ(line, "kavrolin: " + std::string(c.failed) + ": Permission denied");
    } else {
      EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const std::string& name) {
        return line == "kavrolin: " + name + ": Permission denied";
      })) << line;
    }
    for (std::size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(readBytes(folder.path() / files[i]), before[i]) << files[i] << " is replaced";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name.ends_with(".dat") || std::find(files.begin(), files.end(), name) != files.end())
          << name << " is left behind";
    }
  }
}

// The disk fills while the boiling section is added: a file size limit just past the grain section stands
// for the full disk. The program ignores SIGXFSZ itself, so the write fails instead of killing it mid-line.
TEST(ReportFileFaults, TheDiskFillsAfterTheGrainSection) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "needs prlimit";
  ScratchFolder first;
  copyData(first.path());
  runCommand({formulatorBinary().string()}, kToTheGrainSection, false, first.path());
  const std::string grainSection = readBytes(first.path() / "recipe.prn");
  ASSERT_TRUE(grainSection.ends_with("Color in degrees Lovibond will be  0.0\r\n")) << grainSection;

  ScratchFolder folder;
  copyData(folder.path());
  // recipe.xml and the library are written beside it, so the limit is set past the largest of the three.
  const std::string grainDocument = readBytes(first.path() / "recipe.xml");
  const std::string grainLibrary = readBytes(first.path() / "recipes.xml");
  const std::string limit =
      std::to_string(std::max({grainSection.size(), grainDocument.size(), grainLibrary.size()}) + 5);
  const CommandResult run = runCommand({"/usr/bin/prlimit", "--fsize=" + limit, formulatorBinary().string()},
                                       "5\r\nBeer\r\n\x1bx\x1bx\x1bxn\r\n0\r\n", false, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(flattened(run.output)
                .find("The beer will be very mildly bitter Writing recipe to print file Disk full"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(readBytes(folder.path() / "recipe.prn"), grainSection) << "the report as the grain bill left it";
  EXPECT_EQ(readBytes(folder.path() / "recipe.xml"), grainDocument) << "and recipe.xml with it";
  EXPECT_EQ(readBytes(folder.path() / "recipes.xml"), grainLibrary) << "and the library with them";
}

// No print server at all: the offer ends in the printer's report, and recipe.prn keeps all three sections.
TEST(ReportFileFaults, NoPrinterKeepsTheWholeReport) {
  ScratchFolder folder;
  copyData(folder.path());
  const CommandResult run =
      runCommand({"/usr/bin/env", "CUPS_SERVER=/nonexistent/cups.sock", formulatorBinary().string()},
                 "5\r\nBeer\r\n\x1bx\x1bx\x1bxy\r\n", false, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      flattened(run.output).find("Do you want to print recipe to printer? y Device unavailable in line 120"),
      std::string::npos)
      << run.output;
  const std::string report = readBytes(folder.path() / "recipe.prn");
  EXPECT_EQ(report.rfind("Homebrew recipe designed on ", 0), 0u) << report;
  EXPECT_NE(report.find("\r\nBOILING HOPS\r\n"), std::string::npos) << report;
  EXPECT_NE(report.find("\r\nFINISHING HOPS\r\n"), std::string::npos) << report;
  EXPECT_TRUE(report.ends_with("The beer will have little hop flavor, and no hop aroma\r\n")) << report;
}

// The keys of one recipe: 6 lb of the first malt, no hops, no printout, then 0 to quit.
const char* const kOneMaltRecipe = "5\r\nBeer\r\n\r6\r\n\x1bx\x1bx\x1bxn\r\n0\r\n";

std::string withLineFeedsAlone(std::string bytes) {
  std::string out;
  for (char c : bytes) {
    if (c != '\r') out += c;
  }
  return out;
}

// The shipped data files as a Linux user's editor may save them read exactly as they are shipped: the same
// screens, the same recipe.prn.
TEST(DataFileEncodings, TheShippedFilesWithLineFeedsAloneOrAByteOrderMarkReadTheSame) {
  ScratchFolder shipped;
  copyData(shipped.path());
  const CommandResult expected =
      runCommand({formulatorBinary().string()}, kOneMaltRecipe, true, shipped.path());
  ASSERT_EQ(expected.status, 0) << expected.output;
  const std::string report = readBytes(shipped.path() / "recipe.prn");
  struct Case {
    const char* what;
    std::function<std::string(std::string)> change;
  };
  const Case cases[] = {
      {"line feeds alone", withLineFeedsAlone},
      {"a byte order mark", [](std::string bytes) { return "\xEF\xBB\xBF" + bytes; }},
      {"both", [](std::string bytes) { return "\xEF\xBB\xBF" + withLineFeedsAlone(bytes); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    copyData(folder.path());
    for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) {
      writeBytes(folder.path() / name, c.change(readBytes(folder.path() / name)));
    }
    const CommandResult run = runCommand({formulatorBinary().string()}, kOneMaltRecipe, true, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected.output);
    EXPECT_EQ(readBytes(folder.path() / "recipe.prn"), report);
  }
}

// The guide's recipe list as a Linux editor saves it shows page by page exactly as the shipped one.
TEST(DataFileEncodings, TheRecipeListWithLineFeedsAloneReadsTheSame) {
  struct Case {
    const char* what;
    std::function<std::string(std::string)> change;
  };
  const Case cases[] = {
      {"line feeds alone", withLineFeedsAlone},
      {"line feeds alone after a byte order mark",
       [](std::string bytes) { return "\xEF\xBB\xBF" + withLineFeedsAlone(bytes); }},
  };
  ScratchFolder shipped;
  shipped.copyAllFrom(dataFolder());
  std::vector<ScratchFolder> changed(std::size(cases));
  for (std::size_t i = 0; i < changed.size(); ++i) {
    changed[i].copyAllFrom(dataFolder());
    const fs::path list = changed[i].path() / "recipe.lst";
    writeBytes(list, cases[i].change(readBytes(list)));
  }
  // The list opened, then a key for each page turned: the input ends at the page shown, until the last page
  // has led back to the main menu. Every run waits on the title screen's tune, so they run side by side.
  constexpr std::size_t kMostPages = 24;
  const auto pageRun = [](const fs::path& folder, std::size_t turns) {
    return std::async(std::launch::async, [folder, turns] {
      return runCommand({guideBinary().string()}, " 3" + std::string(turns, ' '), true, folder);
    });
  };
  std::vector<std::future<CommandResult>> expected;
  std::vector<std::vector<std::future<CommandResult>>> runs(changed.size());
  for (std::size_t turns = 0; turns < kMostPages; ++turns) {
    expected.push_back(pageRun(shipped.path(), turns));
    for (std::size_t i = 0; i < changed.size(); ++i) runs[i].push_back(pageRun(changed[i].path(), turns));
  }
  std::size_t pages = 0;
  for (; pages < kMostPages; ++pages) {
    const CommandResult page = expected[pages].get();
    if (page.output.find("Main Menu") != std::string::npos) break;
    for (std::size_t i = 0; i < changed.size(); ++i) {
      SCOPED_TRACE(std::string(cases[i].what) + ", page " + std::to_string(pages + 1));
      const CommandResult run = runs[i][pages].get();
      EXPECT_EQ(run.status, page.status);
      EXPECT_EQ(run.output, page.output);
    }
  }
  EXPECT_GT(pages, 1u);
  EXPECT_LT(pages, kMostPages) << "the list leads back to the menu";
}

// A UTF-8 malt.dat: its letters show and are written as code page 437; a character code page 437 lacks ends
// the run naming the file, the line and the character; a gravity that is no number is told at the end.
TEST(DataFileEncodings, Utf8NamesAndFieldsThatAreNoNumbers) {
  struct Case {
    const char* what;
    std::string malts;
    int status;
    std::string onScreen;  // in the flattened last screen
    std::string line;      // a line of standard error
    std::string inReport;  // in recipe.prn when the run ends normally
  };
  const Case cases[] = {
      {"UTF-8 letters with line feeds alone", "2\nCh\xC3\xA2teau Pale,1.036,3\nB,1.030,2\n", 0, "", "",
       "\r\nCh\x83teau Pale      6.00\r\n"},
      {"a character code page 437 lacks", "2\r\nK\xC5\x91r\xC3\xB6s,1.036,3\r\nB,1.030,2\r\n", 1,
       "Character not in code page 437 in malt.dat (line 2, U+0151)" + std::string(kLoaderSite),
       "kavrolin: malt.dat: line 2: '\xC5\x91' (U+0151) has no code page 437 form", ""},
      {"a C1 control as UTF-8",
       "2\nA\xC2\x9B"
       "2J,1.036,3\nB,1.030,2\n",
       1, "Character not in code page 437 in malt.dat (line 2, U+009B)",
       "kavrolin: malt.dat: line 2: '\\xC2\\x9B' (U+009B) has no code page 437 form", ""},
      {"a gravity of nan", "2\r\nA,nan,3\r\nB,1.030,2\r\n", 0, "",
       "kavrolin: malt.dat: line 2: 'nan' is not a number, read as 0", "\r\nA                 6.00\r\n"},
      {"a gravity of &B101 and a colour of inf", "2\r\nA,&B101,inf\r\nB,1.030,2\r\n", 0, "",
       "kavrolin: malt.dat: line 2: 'inf' is not a number, read as 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    copyData(folder.path());
    writeBytes(folder.path() / "malt.dat", c.malts);
    const CommandResult run = runCommand({formulatorBinary().string()}, kOneMaltRecipe, true, folder.path());
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(flattened(run.output).find(c.onScreen), std::string::npos) << run.output;
    if (!c.line.empty()) {
      EXPECT_NE(run.output.find("\n" + c.line + "\n"), std::string::npos) << run.output;
    }
    if (!c.inReport.empty()) {
      EXPECT_NE(readBytes(folder.path() / "recipe.prn").find(c.inReport), std::string::npos)
          << readBytes(folder.path() / "recipe.prn");
    }
    EXPECT_EQ(controlBytesIn(run.output), "");
  }
}

// Control bytes in a malt's name never reach recipe.prn (which the printout is read from): they are
// written as their glyphs' printable look, and only CR LF ends a line.
TEST(DataFileFaults, ControlBytesInANameNeverReachTheReport) {
  ScratchFolder folder;
  copyData(folder.path());
  writeBytes(folder.path() / "malt.dat", "2\r\n" + kHostile + ",1.036,3\r\nB,1.030,2\r\n");
  const CommandResult run = runCommand({formulatorBinary().string()}, kOneMaltRecipe, false, folder.path());
  EXPECT_EQ(run.status, 0) << run.output;
  const std::string report = readBytes(folder.path() / "recipe.prn");
  EXPECT_NE(report.find("\r\nA<]2;HIJACK\xF9"
                        "B<[3  6.00\r\n"),
            std::string::npos)
      << report;
  for (std::size_t i = 0; i < report.size(); ++i) {
    const auto byte = static_cast<unsigned char>(report[i]);
    const bool lineEnd =
        (byte == '\r' && report[i + 1] == '\n') || (byte == '\n' && i > 0 && report[i - 1] == '\r');
    EXPECT_TRUE(byte >= 32 || lineEnd) << "byte " << int(byte) << " at " << i;
  }
}

}  // namespace
}  // namespace e2e
