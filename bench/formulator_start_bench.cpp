// What the formulator's start-up costs: loading the shipped ingredient tables and the largest lists the
// screens accept, and one marker move of the picker on a full hop list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/ingredients.h"
#include "formulator/picker.h"

namespace {

// A private working folder for the run, left again at the end.
class Folder {
 public:
  Folder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "formulator-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

std::string records(int count, const std::string& record) {
  std::string text = std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) text += record + "\r\n";
  return text;
}

void loadTables(benchmark::State& state) {
  for (auto _ : state) {
    con::testing::Harness h(formulator::kModuleName, true);
    formulator::IngredientTables tables;
    h.run([&](con::Console& c) { tables = formulator::loadIngredientTables(c); });
    benchmark::DoNotOptimize(tables);
  }
}

void loadShippedTables(benchmark::State& state) {
  Folder folder;
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) {
    std::ifstream in(std::string(DATA_DIR) + "/" + name, std::ios::binary);
    folder.write(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  loadTables(state);
}
BENCHMARK(loadShippedTables);

void loadLargestLists(benchmark::State& state) {
  Folder folder;
  folder.write("malt.dat", records(formulator::kMaltScreenLimit, "\"Crystal, 40L\",1.034,40"));
  folder.write("hop.dat", records(formulator::kHopScreenLimit, "Northern Brewer,8.5"));
  folder.write("finhop.dat", records(formulator::kHopScreenLimit, "Styrian Golding"));
  loadTables(state);
}
BENCHMARK(loadLargestLists);

// One Down key on a 44-entry list: erase, move, draw, through the console.
void pickerMove(benchmark::State& state) {
  con::testing::Harness h(formulator::kModuleName, true);
  const formulator::ListLayout layout(formulator::kHopScreenLimit, 41);
  const auto cells = layout.markerCells();
  std::int16_t selection = 1;
  formulator::PickKey key;
  for (auto _ : state) {
    state.PauseTiming();
    h.terminal.typeAhead(
        {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "x"});
    state.ResumeTiming();
    h.run([&](con::Console& c) { formulator::pickEntry(c, cells, layout.count(), selection, key); });
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(pickerMove);

}  // namespace

BENCHMARK_MAIN();
