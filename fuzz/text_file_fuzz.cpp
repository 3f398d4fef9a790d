// Fuzzes the item and line readers over arbitrary bytes held in memory, read exactly or as a data file (line
// feeds alone, UTF-8): every read either gives a value or ends the run with one of the reader's errors, never
// reads past the data, and never gives an item or a line longer than the readers' limit. The data file form
// itself ends every line with CR LF when the bytes hold no CR, and names a line of the file when a character
// has no code page 437 form.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/core/file_system.h"
#include "console/core/text_file.h"
#include "console/testing/headless_terminal.h"
#include "console/testing/memory_reader.h"

namespace {

class MemoryFiles final : public con::FileSystem {
 public:
  explicit MemoryFiles(std::string bytes) : bytes_(std::move(bytes)) {}
  con::OpenResult open(const std::string&, con::FileMode) override {
    return {std::make_unique<con::testing::MemoryReader>(bytes_)};
  }
  bool isDirectory(const std::string&) override { return false; }
  con::StageResult stage(const std::string&) override {
    return {nullptr, con::fileFailure(EROFS, con::FileStep::OpenOutput)};
  }
  con::LockResult lock(const std::string&) override {
    return {nullptr, con::fileFailure(EROFS, con::FileStep::OpenOutput)};
  }

 private:
  std::string bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t plan = data[0];
  const int bufferSize = 1 + (data[1] & 0x7F) % 100;
  const auto reading = (data[1] & 0x80) != 0 ? con::TextFile::Reading::Exact : con::TextFile::Reading::Data;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const con::DataText text = con::dataText(bytes);
  const std::string_view before = std::string_view(bytes).substr(0, bytes.find('\x1A'));
  if (text.line == 0 && before.find('\r') == std::string_view::npos) {
    for (std::size_t i = 0; i < text.bytes.size(); ++i) {
      if (text.bytes[i] == '\n' && (i == 0 || text.bytes[i - 1] != '\r')) std::abort();
    }
  }
  if (text.line > 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'))) std::abort();
  MemoryFiles files(bytes);
  con::testing::HeadlessTerminal terminal;
  terminal.setRedirected(true);  // the report needs no key
  con::VirtualClock clock;
  con::Console console(con::Devices{terminal, clock, files}, con::ProgramInfo{"KAVROLIN", true});
  // Every ending a read may meet is the reader's fatal report.
  const int status = con::testing::runProgram(console, [&](con::Console& host) {
    con::TextFile file(host, files);
    file.open("fuzz.dat", con::FileMode::Input, bufferSize, reading);
    for (int step = 0; step < 10000 && !file.atEnd(); ++step) {
      switch ((plan >> ((step % 4) * 2)) & 3) {
        case 0: {
          std::string text;
          file.readItem(text);
          if (text.size() > con::TextFile::kLongestText) std::abort();
          break;
        }
        case 1: {
          std::int16_t whole = 0;
          file.readItem(whole);
          break;
        }
        case 2: {
          float quantity = 0;
          file.readItem(quantity);
          if (quantity != quantity || quantity - quantity != 0) std::abort();  // never NaN or infinite
          break;
        }
        default:
          if (file.readLine().size() > con::TextFile::kLongestText) std::abort();
          break;
      }
    }
  });
  if (status != -1 && status != con::exit_status::kFatal) std::abort();
  return 0;
}
