// A recipe designed in the real formulator opens in another brewing program: brewtarget imports recipe.xml
// by the very commands the README and the manual page give, run as a user who never ran it (not root, an
// empty home), and its database then holds the same name, kind, batch size, fermentables, hops and gravity.
// brewtarget leaves a System V semaphore and shared-memory segment behind; the test removes its own.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/fixture.h"
#include "tests/support/data_folder.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kKilogramsPerPound = 0.45359237;
constexpr double kKilogramsPerOunce = kKilogramsPerPound / 16;
constexpr double kLitresPerGallon = 3.785411784;

bool installed(const std::string& program) {
  return runCommand({"sh", "-c", "command -v " + program}).status == 0;
}

std::string between(const std::string& text, const std::string& after, const std::string& open,
                    const std::string& close) {
  const auto at = text.find(after);
  const auto start = at == std::string::npos ? at : text.find(open, at);
  if (start == std::string::npos) return {};
  const auto end = text.find(close, start + open.size());
  return end == std::string::npos ? std::string()
                                  : text.substr(start + open.size(), end - start - open.size());
}

// The brewtarget commands of the README, and those of the manual page with its escapes undone.
std::string readmeCommands() {
  const std::string readme = testsupport::readBytes(dataFolder().parent_path() / "README.md");
  return between(readme, "brewtarget also from the command line", "```sh\n", "```");
}
std::string manualCommands() {
  const std::string page = testsupport::readBytes(dataFolder().parent_path() / "man/kavrolin.1");
  const std::string block = between(page, "brewtarget also from the command line", ".nf\n.RS\n", ".RE\n");
  return std::regex_replace(block, std::regex(R"(\\-)"), "-");
}

// A System V semaphore set ('s') or shared-memory segment ('m') as the kernel lists it for ipcs.
struct IpcObject {
  char kind;
  long id;
  long uid;
  bool operator==(const IpcObject&) const = default;
};

std::vector<IpcObject> ipcObjects() {
  std::vector<IpcObject> objects;
  for (const auto& [kind, file, idColumn] :
       {std::tuple{'s', "/proc/sysvipc/sem", "semid"}, std::tuple{'m', "/proc/sysvipc/shm", "shmid"}}) {
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    std::vector<std::string> names;
    std::istringstream words(header);
    for (std::string word; words >> word;) names.push_back(word);
    const auto column = [&](const std::string& name) {
      return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const std::size_t idAt = column(idColumn), uidAt = column("uid");
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::istringstream row(line);
      for (std::string cell; row >> cell;) cells.push_back(cell);
      if (idAt < cells.size() && uidAt < cells.size())
        objects.push_back({kind, std::stol(cells[idAt]), std::stol(cells[uidAt])});
    }
  }
  return objects;
}

// The user brewtarget runs as: when the test runs as root, an unprivileged uid no account has (through
// setpriv), else the test's own user. Its home starts empty; its own temporary folder keeps brewtarget's
// System V keys (made from files there) clear of those other users' brewtarget left in /tmp, which it could
// not open and would wait on for ever. What it leaves in System V IPC is removed when it is done.
class BrewtargetUser {
 public:
  BrewtargetUser()
      : uid_(::geteuid() == 0 ? freeUid() : static_cast<long>(::geteuid())), before_(ipcObjects()) {
    fs::permissions(scratch_.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::replace);
    for (const char* folder : {"home", "tmp", "work"}) {
      fs::create_directory(scratch_.path() / folder);
      if (::geteuid() == 0 && ::chown((scratch_.path() / folder).c_str(), uid(), gid()) != 0)
        throw std::runtime_error("chown failed");
    }
  }
  ~BrewtargetUser() { removeLeftovers(); }
  BrewtargetUser(const BrewtargetUser&) = delete;
  BrewtargetUser& operator=(const BrewtargetUser&) = delete;

  // Runs `commands` by sh in the work folder, which then holds `recipeXml` as recipe.xml.
  CommandResult run(const std::string& commands, const fs::path& recipeXml) const {
    const fs::path copy = work() / "recipe.xml";
    fs::copy_file(recipeXml, copy, fs::copy_options::overwrite_existing);
    if (::geteuid() == 0 && ::chown(copy.c_str(), uid(), gid()) != 0)
      throw std::runtime_error("chown failed");
    // timeout ends the whole process group, brewtarget included, should it wait for ever.
    std::vector<std::string> argv = {"timeout", "60"};
    if (::geteuid() == 0) {
      const std::string id = std::to_string(uid_);
      argv.insert(argv.end(),
                  {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", "--inh-caps=-all"});
    }
    argv.insert(argv.end(), {"env", "-i", "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home().string(),
                             "TMPDIR=" + (scratch_.path() / "tmp").string(), "sh", "-e", "-c", commands});
    return runCommand(argv, {}, true, work());
  }

  fs::path database() const { return home() / ".config/brewtarget/database.sqlite"; }
  // The rows of a query, each split at "|".
  std::vector<std::vector<std::string>> rows(const std::string& query) const {
    const CommandResult result =
        runCommand({"sqlite3", "-separator", "|", database().string(), query}, {}, true);
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<std::vector<std::string>> table;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
      table.push_back(fields);
    }
    return table;
  }

  // The semaphores and segments of this user that were not there before it ran.
  std::vector<IpcObject> leftovers() const {
    std::vector<IpcObject> left;
    for (const IpcObject& object : ipcObjects()) {
      if (object.uid == uid_ && std::find(before_.begin(), before_.end(), object) == before_.end())
        left.push_back(object);
    }
    return left;
  }
  void removeLeftovers() const {
    for (const IpcObject& object : leftovers()) {
      if (object.kind == 's') {
        ::semctl(static_cast<int>(object.id), 0, IPC_RMID);
      } else {
        ::shmctl(static_cast<int>(object.id), IPC_RMID, nullptr);
      }
    }
  }

 private:
  static long freeUid() {
    for (long uid = 50000 + ::getpid() % 9000;; ++uid) {
      if (::getpwuid(static_cast<uid_t>(uid)) == nullptr) return uid;
    }
  }
  uid_t uid() const { return static_cast<uid_t>(uid_); }
  gid_t gid() const { return static_cast<gid_t>(uid_); }
  fs::path home() const { return scratch_.path() / "home"; }
  fs::path work() const { return scratch_.path() / "work"; }

  ScratchFolder scratch_;
  long uid_;
  std::vector<IpcObject> before_;
};

// A name the database already held is stored as "Name (1)".
std::string withoutCopyNumber(const std::string& name) {
  return std::regex_replace(name, std::regex(" \\(\\d+\\)$"), "");
}

// The number after `label` on a line of the report.
double reportFigure(const std::string& report, const std::string& label) {
  const auto at = report.find(label);
  EXPECT_NE(at, std::string::npos) << label << "\n" << report;
  return at == std::string::npos ? 0 : std::stod(report.substr(at + label.size()));
}

// The README's commands, which the manual page repeats, and what a first import through them leaves.
class BrewtargetImport : public EndToEnd {
 protected:
  void SetUp() override {
    EndToEnd::SetUp();
    if (IsSkipped()) return;
    if (!installed("brewtarget") || !installed("sqlite3") || !installed("setpriv"))
      GTEST_SKIP() << "needs brewtarget, sqlite3 and setpriv (scripts/setup-deps installs them)";
    commands = readmeCommands();
    ASSERT_NE(commands.find("brewtarget --from-xml recipe.xml"), std::string::npos) << commands;
    EXPECT_EQ(manualCommands(), commands) << "the manual page gives the README's commands";
  }
  // Imports `recipeXml` by the commands; the recipe's id, kind and gravity in brewtarget's database.
  std::vector<std::string> import(const fs::path& recipeXml, const std::string& name) {
    const CommandResult run = brewtarget.run(commands, recipeXml);
    EXPECT_EQ(run.status, 0) << run.output;
    const auto recipes =
        brewtarget.rows("SELECT id, type, og, batch_size, boil_time FROM recipe WHERE name = '" + name + "'");
    EXPECT_EQ(recipes.size(), 1u) << "the recipe keeps its name\n" << run.output;
    return recipes.empty() ? std::vector<std::string>(5) : recipes[0];
  }
  std::string commands;
  BrewtargetUser brewtarget;
};

// A recipe of each kind: brewtarget files it as that kind and counts the gravity the formulator does.
TEST_F(BrewtargetImport, EachKindOfRecipeKeepsItsKindAndGravity) {
  struct Case {
    const char* kind;
    std::string name, keys;
  };
  const std::string down7 = "\033[B\033[B\033[B\033[B\033[B\033[B\033[B";
  const std::string down8 = down7 + "\033[B", down15 = down7 + down8;
  const std::string noHops = "\033 \033 \033 n\n0\n";  // each screen left as it is; no printer copy
  const std::vector<Case> cases = {
      // 6 lb of Light syrup (entry 1) and 0.5 lb of Crystal 40 (16), which is steeped.
      {"Extract", "Steeped Ale", "5\nSteeped Ale\n\n6\n" + down15 + "\n0.5\n" + noHops},
      // 8 lb of Pale 2-row (8) and 0.5 lb of Crystal 40.
      {"All Grain", "Mashed Ale", "5\nMashed Ale\n" + down7 + "\n8\n" + down8 + "\n0.5\n" + noHops},
      // 4 lb of Light syrup and 3 lb of Munich malt (13).
      {"Partial Mash", "Half Mashed Ale",
       "5\nHalf Mashed Ale\n\n4\n" + down7 + "\033[B\033[B\033[B\033[B\033[B\n3\n" + noHops},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchFolder recipeFolder;
    recipeFolder.copyAllFrom(dataFolder());
    const CommandResult made = runCommand({formulatorBinary().string()}, c.keys, true, recipeFolder.path());
    ASSERT_EQ(made.status, 0) << made.output;
    const std::vector<std::string> recipe = import(recipeFolder.path() / "recipe.xml", c.name);
    EXPECT_EQ(recipe[1], c.kind);
    const std::string report = testsupport::readBytes(recipeFolder.path() / "recipe.prn");
    EXPECT_NEAR(std::stod("0" + recipe[2]), reportFigure(report, "Starting gravity will be "), 0.001)
        << "brewtarget's gravity against the formulator's\n"
        << report;
  }
  // What the user's brewtarget left, and nothing of it once removed.
  EXPECT_FALSE(brewtarget.leftovers().empty())
      << "brewtarget no longer leaves its semaphore: drop the removal";
  brewtarget.removeLeftovers();
  EXPECT_TRUE(brewtarget.leftovers().empty());
}

TEST_F(BrewtargetImport, BrewtargetOpensTheRecipeWithItsIngredientsAndGravity) {
  // On the shipped tables: 6 lb of Light syrup (entry 1), 2 lb of Pale 2-row (8), half a pound of Crystal 40
  // (16) by "+"; Cascade (3) and E. K. Goldings (10) to boil; Cascade (1) and Saaz (12) to finish.
  tmux.start({formulatorBinary().string()}, folder.path());
  const std::vector<std::string> down7(7, "Down"), down8(8, "Down"), down11(11, "Down");
  const std::string name = "Café Ale & <Friends>";
  tmux.follow({{"How many gallons of wort will you make", {"5", "Enter"}}, {"Enter name of beer > ?", {}}});
  tmux.type(name);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"Total number of pounds", {"Enter"}}, {"How many pounds of Light syrup", {"6", "Enter"}}});
  tmux.waitForText("Total number of pounds =       6.00");
  tmux.sendKeys(down7);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many pounds of Pale 2-row", {"2", "Enter"}}});
  tmux.waitForText("Total number of pounds =       8.00");
  tmux.sendKeys(down8);
  tmux.sendKeys({"+", "+"});
  tmux.waitForText("Total number of pounds =       8.50");
  tmux.sendKeys({"Escape"});
  tmux.follow({{"press any key to continue", {"x"}},
               {"The beer will be", {"Down", "Down", "Enter"}},
               {"How many ounces of Cascade", {"1", "Enter"}},
               {"How many minutes will you boil Cascade", {"60", "Enter"}}});
  tmux.waitForText("The beer has  5.50  bittering units");
  tmux.sendKeys(down7);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many ounces of E. K. Goldings", {"0.5", "Enter"}},
               {"How many minutes will you boil E. K. Goldings", {"30", "Enter"}}});
  tmux.waitForText("The beer has  6.75  bittering units");
  tmux.sendKeys({"Escape"});
  tmux.follow({{"press any key to continue", {"x"}},
               {"The beer will have", {"Enter"}},
               {"How many ounces of Cascade", {"0.5", "Enter"}},
               {"How many minutes will you boil Cascade", {"10", "Enter"}}});
  tmux.waitForText("mild hop flavor");
  tmux.sendKeys(down11);
  tmux.sendKeys({"Enter"});
  tmux.follow({{"How many ounces of Saaz", {"1", "Enter"}},
               {"How many minutes will you boil Saaz", {"0", "Enter"}},
               {"strong hop aroma", {"Escape"}},
               {"press any key to continue", {"x"}},
               {"Do you want to print recipe to printer?", {"n", "Enter"}},
               {"How many gallons of wort will you make", {"0", "Enter"}}});
  EXPECT_EQ(tmux.waitForEnd().describe(), "exit status 0");

  const std::vector<std::string> recipe = import(folder.path() / "recipe.xml", name);
  const std::string id = recipe.at(0);
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(recipe.at(1), "Partial Mash");  // Pale 2-row is mashed, the syrup is extract
  EXPECT_NEAR(std::stod(recipe.at(3)), 5 * kLitresPerGallon, 0.001);
  EXPECT_EQ(std::stod(recipe.at(4)), 60);
  const std::string report = testsupport::readBytes(folder.path() / "recipe.prn");
  EXPECT_NEAR(std::stod(recipe.at(2)), reportFigure(report, "Starting gravity will be "), 0.001)
      << "brewtarget's gravity against the formulator's";

  std::map<std::string, std::pair<double, std::string>> fermentables;
  for (const auto& row :
       brewtarget.rows("SELECT f.name, f.amount, f.ftype FROM fermentable f JOIN "
                       "fermentable_in_recipe r ON r.fermentable_id = f.id WHERE r.recipe_id = " +
                       id)) {
    fermentables[withoutCopyNumber(row.at(0))] = {std::stod(row.at(1)), row.at(2)};
  }
  const std::map<std::string, std::pair<double, std::string>> expectedFermentables = {
      {"Light syrup", {6 * kKilogramsPerPound, "Extract"}},
      {"Pale 2-row", {2 * kKilogramsPerPound, "Grain"}},
      {"Crystal 40", {0.5 * kKilogramsPerPound, "Grain"}},
  };
  ASSERT_EQ(fermentables.size(), expectedFermentables.size());
  for (const auto& [malt, expected] : expectedFermentables) {
    SCOPED_TRACE(malt);
    ASSERT_EQ(fermentables.count(malt), 1u);
    EXPECT_NEAR(fermentables[malt].first, expected.first, 1e-6);
    EXPECT_EQ(fermentables[malt].second, expected.second);
  }

  struct Hop {
    std::string name;
    double alpha, kilograms;
    std::string use;
    double minutes;
  };
  std::vector<Hop> hops;
  for (const auto& row : brewtarget.rows("SELECT h.name, h.alpha, h.amount, h.use, h.time FROM hop h JOIN "
                                         "hop_in_recipe r ON r.hop_id = h.id WHERE r.recipe_id = " +
                                         id + " ORDER BY h.use, h.time DESC")) {
    hops.push_back({withoutCopyNumber(row.at(0)), std::stod(row.at(1)), std::stod(row.at(2)), row.at(3),
                    std::stod(row.at(4))});
  }
  const std::vector<Hop> expectedHops = {
      {"Saaz", 3.5, 1 * kKilogramsPerOunce, "Aroma", 0},
      {"Cascade", 5.5, 1 * kKilogramsPerOunce, "Boil", 60},
      {"E. K. Goldings", 5.0, 0.5 * kKilogramsPerOunce, "Boil", 30},
      {"Cascade", 5.5, 0.5 * kKilogramsPerOunce, "Boil", 10},
  };
  ASSERT_EQ(hops.size(), expectedHops.size());
  for (std::size_t i = 0; i < hops.size(); ++i) {
    SCOPED_TRACE(expectedHops[i].name);
    EXPECT_EQ(hops[i].name, expectedHops[i].name);
    EXPECT_DOUBLE_EQ(hops[i].alpha, expectedHops[i].alpha);
    EXPECT_NEAR(hops[i].kilograms, expectedHops[i].kilograms, 1e-6);
    EXPECT_EQ(hops[i].use, expectedHops[i].use);
    EXPECT_EQ(hops[i].minutes, expectedHops[i].minutes);
  }
}

// The library of three recipes designed one after another in a folder, imported in one step: every recipe
// arrives with its name, batch size, fermentables and hops, and brewtarget's gravity agrees with each report.
TEST_F(BrewtargetImport, TheWholeLibraryArrivesRecipeByRecipe) {
  struct Design {
    std::string name;
    double gallons;
    std::string keys;
  };
  const std::string down7 = "\033[B\033[B\033[B\033[B\033[B\033[B\033[B";
  // Light syrup (entry 1) and Pale 2-row (8); the first hop of each list: Brewer's Gold to boil, Cascade to
  // finish at 0 minutes.
  const auto keys = [&](const std::string& gallons, const std::string& name, const std::string& pounds) {
    return gallons + "\n" + name + "\n\n" + pounds + "\n" + down7 +
           "\n2\n\033 \n1\n60\n\033 \n0.5\n0\n\033 n\n0\n";
  };
  const std::vector<Design> designs = {{"Library Pale Ale", 5, keys("5", "Library Pale Ale", "6")},
                                       {"Library Stout", 3.25, keys("3.25", "Library Stout", "7")},
                                       {"Library Mild", 10, keys("10", "Library Mild", "3")}};
  ScratchFolder recipeFolder;
  recipeFolder.copyAllFrom(dataFolder());
  std::vector<std::string> reports;
  for (const Design& d : designs) {
    const CommandResult made = runCommand({formulatorBinary().string()}, d.keys, true, recipeFolder.path());
    ASSERT_EQ(made.status, 0) << made.output;
    reports.push_back(testsupport::readBytes(recipeFolder.path() / "recipe.prn"));
  }
  // The commands import recipe.xml: here that name holds the library.
  const CommandResult run = brewtarget.run(commands, recipeFolder.path() / "recipes.xml");
  ASSERT_EQ(run.status, 0) << run.output;
  for (std::size_t i = 0; i < designs.size(); ++i) {
    SCOPED_TRACE(designs[i].name);
    const auto recipes =
        brewtarget.rows("SELECT id, batch_size, og FROM recipe WHERE name = '" + designs[i].name + "'");
    ASSERT_EQ(recipes.size(), 1u) << run.output;
    const std::string id = recipes[0].at(0);
    EXPECT_NEAR(std::stod(recipes[0].at(1)), designs[i].gallons * kLitresPerGallon, 0.001);
    EXPECT_NEAR(std::stod("0" + recipes[0].at(2)), reportFigure(reports[i], "Starting gravity will be "),
                0.001)
        << reports[i];
    std::vector<std::string> fermentables, hops;
    for (const auto& row : brewtarget.rows("SELECT f.name FROM fermentable f JOIN fermentable_in_recipe r ON "
                                           "r.fermentable_id = f.id WHERE r.recipe_id = " +
                                           id + " ORDER BY 1"))
      fermentables.push_back(withoutCopyNumber(row.at(0)));
    for (const auto& row : brewtarget.rows("SELECT h.name FROM hop h JOIN hop_in_recipe r ON r.hop_id = h.id "
                                           "WHERE r.recipe_id = " +
                                           id + " ORDER BY 1"))
      hops.push_back(withoutCopyNumber(row.at(0)));
    EXPECT_EQ(fermentables, (std::vector<std::string>{"Light syrup", "Pale 2-row"}));
    EXPECT_EQ(hops, (std::vector<std::string>{"Brewer's Gold", "Cascade"}));
  }
}

}  // namespace
}  // namespace e2e
