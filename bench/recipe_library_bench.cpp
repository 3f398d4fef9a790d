// What the recipe library costs with 10 and 5,000 recipes: the time of one section write (the library,
// recipe.xml and recipe.prn replaced together), the peak memory of a run that reads the library and writes a
// section, and the formulator's start (the real program, keys redirected, to its end at the first question)
// beside its start without a library. Goal: the start at 5,000 recipes under twice the start without a
// library.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/recipe_files.h"
#include "formulator/recipe_library.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path makeFolder(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("library-bench-" + tag + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) std::exit(2);
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"})
    fs::copy_file(fs::path(DATA_DIR) / name, fs::path(pattern) / name);
  return pattern;
}

// A recipe as a brewer designs one: three malts, two boiling and two finishing hops.
formulator::Recipe recipe(int number) {
  using formulator::RecipeHop;
  using formulator::RecipeMalt;
  formulator::Recipe r{5.5f, "Recipe number " + std::to_string(number), {2026, 12, 21}, {}, {}, {}};
  r.malts = std::vector<RecipeMalt>{
      {"Light syrup", 1.036f, 3.5f, 6}, {"Crystal 40", 1.034f, 40, 0.5f}, {"Pale 2-row", 1.037f, 2, 2.25f}};
  r.boilingHops = std::vector<RecipeHop>{{"Cascade", 5.5f, 1, 60}, {"E. K. Goldings", 5, 0.5f, 30}};
  r.finishingHops = std::vector<RecipeHop>{{"Cascade", 5.5f, 0.5f, 10}, {"Saaz", 3.5f, 1, 0}};
  return r;
}

void writeLibrary(const fs::path& folder, int recipes) {
  std::vector<formulator::Recipe> all;
  for (int i = 1; i <= recipes; ++i) all.push_back(recipe(i));
  std::ofstream(folder / formulator::kLibraryFileName, std::ios::binary) << formulator::libraryXml(all);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds per section write: the library read once, then each of the three sections of a new recipe
// written `rounds` times.
double sectionWriteMs(const fs::path& folder, int rounds) {
  fs::current_path(folder);
  std::vector<double> times;
  con::testing::Harness h(formulator::kModuleName, true);
  h.run([&](con::Console& console) {
    formulator::RecipeLibrary library = formulator::RecipeLibrary::load(console);
    library.settle(console);
    const formulator::Recipe full = recipe(0);
    for (int round = 0; round < rounds; ++round) {
      formulator::Recipe r = full;
      r.boilingHops.reset();
      r.finishingHops.reset();
      for (int section = 0; section < 3; ++section) {
        if (section == 1) r.boilingHops = full.boilingHops;
        if (section == 2) r.finishingHops = full.finishingHops;
        const auto start = Clock::now();
        formulator::saveRecipeFiles(console, library, r);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
    }
  });
  return median(times);
}

// Peak resident memory in KiB of a child that reads the library in `folder` and writes one section.
long peakKiB(const fs::path& folder) {
  const pid_t child = fork();
  if (child == 0) {
    fs::current_path(folder);
    con::testing::Harness h(formulator::kModuleName, true);
    h.run([&](con::Console& console) {
      formulator::RecipeLibrary library = formulator::RecipeLibrary::load(console);
      library.settle(console);
      formulator::Recipe r = recipe(0);
      r.boilingHops.reset();
      r.finishingHops.reset();
      formulator::saveRecipeFiles(console, library, r);
    });
    _exit(0);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

// Milliseconds from exec to the end of the real formulator answering the first question with 0.
double startMs(const fs::path& folder, int runs) {
  std::vector<double> times;
  const std::string command =
      "cd '" + folder.string() + "' && printf '0\\r\\n' | '" BENCH_FORMULATOR "' >/dev/null";
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::exit(2);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return median(times);
}

}  // namespace

int main() {
  const fs::path previous = fs::current_path();
  const fs::path none = makeFolder("none");
  const fs::path ten = makeFolder("10");
  const fs::path many = makeFolder("5000");
  writeLibrary(ten, 10);
  writeLibrary(many, 5000);
  std::printf("library bytes: 10 recipes %llu, 5000 recipes %llu (bound %s)\n",
              static_cast<unsigned long long>(fs::file_size(ten / formulator::kLibraryFileName)),
              static_cast<unsigned long long>(fs::file_size(many / formulator::kLibraryFileName)),
              formulator::kLargestLibraryText);
  // The peaks first: a child forked later would inherit the pages the section writes left in this process.
  const long peaks[] = {peakKiB(none), peakKiB(ten), peakKiB(many)};
  std::printf(
      "section write (library + recipe.xml + recipe.prn, synced), median: none %.2f ms, 10 recipes %.2f ms, "
      "5000 recipes %.2f ms\n",
      sectionWriteMs(none, 10), sectionWriteMs(ten, 10), sectionWriteMs(many, 3));
  std::printf(
      "peak memory reading the library and writing a section: none %ld KiB, 10 recipes %ld KiB, 5000 "
      "recipes %ld KiB\n",
      peaks[0], peaks[1], peaks[2]);
  const double startNone = startMs(none, 21);
  const double startTen = startMs(ten, 21);
  const double startMany = startMs(many, 11);
  const bool met = startMany < 2 * startNone;
  std::printf(
      "formulator start, median of runs: no library %.2f ms, 10 recipes %.2f ms, 5000 recipes %.2f ms; "
      "goal 5000 under twice no library (%.2f ms): %s\n",
      startNone, startTen, startMany, 2 * startNone, met ? "met" : "NOT MET");
  fs::current_path(previous);
  for (const fs::path& folder : {none, ten, many}) fs::remove_all(folder);
  return met ? 0 : 1;
}
