// What the formulator's start-up costs: loading the shipped ingredient tables (as shipped, and with 10 and
// 1000 times their bytes after the counted records, which are never read), the largest lists the screens
// accept, and one marker move of the picker on a full hop list. Loading reports its cost per record read.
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

// `records` records are read per load.
void loadTables(benchmark::State& state, int records) {
  for (auto _ : state) {
    con::testing::Harness h(formulator::kModuleName, true);
    formulator::IngredientTables tables;
    h.run([&](con::Console& c) { tables = formulator::loadIngredientTables(c); });
    benchmark::DoNotOptimize(tables);
  }
  state.SetItemsProcessed(state.iterations() * records);
}

// The shipped files, each followed by its own records again `state.range(0) - 1` times past its count.
void loadShippedTables(benchmark::State& state) {
  Folder folder;
  int counted = 0;
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) {
    std::ifstream in(std::string(DATA_DIR) + "/" + name, std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    counted += std::stoi(shipped);
    const std::string body = shipped.substr(shipped.find('\n') + 1);
    std::string grown = shipped;
    for (std::int64_t i = 1; i < state.range(0); ++i) grown += body;
    folder.write(name, grown);
  }
  loadTables(state, counted);
}
BENCHMARK(loadShippedTables)->Arg(1)->Arg(10)->Arg(1000);

void loadLargestLists(benchmark::State& state) {
  Folder folder;
  folder.write("malt.dat", records(formulator::kMaltScreenLimit, "\"Crystal, 40L\",1.034,40"));
  folder.write("hop.dat", records(formulator::kHopScreenLimit, "Northern Brewer,8.5"));
  folder.write("finhop.dat", records(formulator::kHopScreenLimit, "Styrian Golding"));
  loadTables(state, formulator::kMaltScreenLimit + 2 * formulator::kHopScreenLimit);
}
BENCHMARK(loadLargestLists);

// One Down key on a 44-entry list: erase, move, draw, through the console.
void pickerMove(benchmark::State& state) {
  con::testing::Harness h(formulator::kModuleName, true);
  const formulator::ListLayout layout(formulator::kHopScreenLimit, 41);
  const auto cells = layout.markerCells();
  int entry = 1;
  for (auto _ : state) {
    state.PauseTiming();
    h.terminal.typeAhead(
        {"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "x"});
    state.ResumeTiming();
    h.run([&](con::Console& c) { entry = formulator::pickEntry(c, cells, layout.count(), entry).entry; });
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(pickerMove);

}  // namespace

BENCHMARK_MAIN();
