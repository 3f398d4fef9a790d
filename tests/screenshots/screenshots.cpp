// Pictures of the programs' main screens for the README, made by the programs themselves: each runs headless
// on the shipped data with scripted keys, and the screen model at a key wait is drawn as SVG.
//   screenshots DATA_FOLDER OUT_FOLDER          writes the pictures
//   screenshots --check DATA_FOLDER OUT_FOLDER  fails when a picture there is not what the programs draw
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "guide/guide.h"
#include "tests/screenshots/screen_svg.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
  const char* file;
  const char* title;
  int wait;  // the screen at this key wait (0: the first, -1: the last)
};

// The screens at the given key waits of one run of `body` on `keys`; the run ends when the keys do.
std::map<int, con::Screen> screensAt(const char* moduleName, const std::vector<std::string>& keys,
                                     const std::function<void(con::Console&)>& body) {
  con::testing::Harness harness(moduleName, true);
  harness.console.setTodayForTesting(2026, 12, 21);
  std::map<int, con::Screen> screens;
  int wait = 0;
  harness.terminal.onWait([&](const con::Screen& shown) { screens[wait++] = shown; });
  harness.terminal.script(keys);
  try {
    harness.run(body);
  } catch (const con::testing::ScriptExhausted&) {
    // the last screen wanted has been seen
  }
  return screens;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool check = !args.empty() && args[0] == "--check";
  if (check) args.erase(args.begin());
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: screenshots [--check] DATA_FOLDER OUT_FOLDER\n");
    return 2;
  }
  const fs::path out = fs::absolute(args[1]);
  // The programs read and write their files in the current folder: a scratch copy of the data.
  const fs::path scratch = fs::temp_directory_path() / ("screenshots-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  for (const auto& entry : fs::directory_iterator(args[0]))
    fs::copy(entry.path(), scratch / entry.path().filename());
  const fs::path previous = fs::current_path();
  fs::current_path(scratch);

  std::vector<std::pair<Picture, con::Screen>> pictures;
  const auto guide = screensAt(guide::kModuleName, {"x"}, guide::runGuide);
  // The formulator: the volume offered and a name, then 8 pounds of pale 2-row and 1 of crystal 40.
  std::vector<std::string> keys = {"Enter", "Pale Ale", "Enter"};
  const auto pick = [&keys](int downs, const char* pounds) {
    keys.insert(keys.end(), static_cast<std::size_t>(downs), "Down");
    keys.insert(keys.end(), {"Enter", pounds, "Enter"});
  };
  pick(7, "8");
  pick(8, "1");
  const auto formulator = screensAt(formulator::kModuleName, keys, formulator::runFormulator);
  const struct {
    Picture picture;
    const std::map<int, con::Screen>& screens;
  } wanted[] = {
      {{"guide-title.svg", "The guide's title screen", 0}, guide},
      {{"guide-menu.svg", "The guide's main menu", 1}, guide},
      {{"formulator-grain-bill.svg", "The formulator's grain bill", -1}, formulator},
  };
  fs::current_path(previous);
  fs::remove_all(scratch);

  int status = 0;
  for (const auto& [picture, screens] : wanted) {
    const auto found =
        picture.wait < 0 && !screens.empty() ? std::prev(screens.end()) : screens.find(picture.wait);
    if (found == screens.end()) {
      std::fprintf(stderr, "screenshots: %s: the program never reached that screen\n", picture.file);
      return 1;
    }
    const std::string svg = screenshots::screenSvg(found->second, picture.title);
    const fs::path path = out / picture.file;
    if (check) {
      if (fileText(path) != svg) {
        std::fprintf(stderr, "%s is not what the program draws now: run `make screenshots`\n",
                     path.string().c_str());
        status = 1;
      }
    } else {
      fs::create_directories(out);
      std::ofstream(path, std::ios::binary) << svg;
    }
  }
  return status;
}
