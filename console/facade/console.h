// The facade both programs call: one object per run for the screen, keys, numbers, input, tunes,
// files, the printer and the endings.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/core/clock.h"
#include "console/core/file_system.h"
#include "console/core/line_input.h"
#include "console/core/number_format.h"
#include "console/core/number_read.h"
#include "console/core/ports.h"
#include "console/core/runtime_error.h"
#include "console/core/screen.h"
#include "console/core/terminal.h"
#include "console/core/text_writer.h"
#include "console/facade/colours.h"

namespace con {

class SoundSink;
class PrinterBackend;
class Printer;
class TunePlayer;
class Workers;

struct Devices {
  Terminal& terminal;
  Clock& clock;
  FileSystem& files;
  SoundSink* sound = nullptr;         // nullptr: tunes keep their timing in silence
  PrinterBackend* printer = nullptr;  // nullptr: there is no printer
  Workers* workers = nullptr;         // nullptr: background work is done when its result is wanted
};

struct ProgramInfo {
  std::string moduleName;      // "KELDRIM" or "KAVROLIN"
  bool breakKeyEnds = false;   // the interrupt key ends the program (formulator) or is ignored (guide)
  std::string sampleDir = {};  // where the installed sample data files are, named when a data file is missing
  std::string folder = {};     // the folder the data files are opened in, as the user would write it
};

// Everything public here is for the programs; what runs a console (runApp, the test support) sees a little
// more through RunnerAccess (runner.h), which programs never include. The narrow interfaces the console's own
// parts report through (files, the printer stream, the line editor) are a private member, so a program
// holding the console reaches none of them.
class Console final : public TextWriter {
 public:
  Console(const Devices& devices, ProgramInfo program);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // --- Screen, colours and keys ---
  void clearScreen();
  // Colours by their names in con::colour (colours.h); a foreground plus colour::kBlink blinks.
  void setColor(std::optional<int> foreground, std::optional<int> background = std::nullopt,
                std::optional<int> border = std::nullopt);
  void locate(std::optional<int> row, std::optional<int> column = std::nullopt,
              std::optional<int> cursorVisible = std::nullopt);
  // putText, putLine, putNumber and putUsing write at the cursor (TextWriter).
  void tabTo(int column);
  Key pollKey();  // no key when none waits; flushes the screen and blocks on the terminal instead of spinning
  Key waitKey();  // blocks until a key arrives; the interrupt key handled as by pollKey
  // A step of the program's own work outside a key wait (a report section written, a line copied to the
  // printer): the break key is acted on, and the terminal is brought up to date, so a message written before
  // the work is seen while the work lasts.
  void step();

  // --- Numbers and templates ---
  std::string todayText();
  CalendarDate today();
  // For tests only: the layer check refuses it in programs.
  void setTodayForTesting(int year, int month, int day);

  // --- Prompted input ---
  // Each asks until the typed line fits and gives back the answer (an empty number line reads as 0).
  Prompted<std::string> promptText(std::string_view prompt);
  // As above; an answer that `accept` refuses is reported as an overflow ("Overflow", then the re-prompt).
  Prompted<std::string> promptText(std::string_view prompt,
                                   const std::function<bool(const std::string&)>& accept);
  Prompted<float> promptQuantity(std::string_view prompt);
  Prompted<std::int16_t> promptWhole(std::string_view prompt);
  // Writes the question at the cursor, then asks with the empty prompt, so a re-prompt repeats only "? ".
  // The scroll counts from the question's first character.
  Prompted<float> promptQuantityAfter(std::string_view question);
  Prompted<std::int16_t> promptWholeAfter(std::string_view question);

  // --- Tunes ---
  void playTune(std::string_view tune);

  // --- Files and printer ---
  // What files are opened on (`TextFile file(console, name, mode)`, `replaceFiles(console, ...)`): a text
  // file stays on the console's channel, so every ending closes it, and file failures end the run here.
  operator FileHostRef() { return ports_; }
  Printer& printer();
  // The printer copy is of a file the program keeps (`what`, such as "the report", in `fileName`): a printer
  // failure's line for standard error then adds that the file is kept and how to print it later.
  void setPrintoutFile(std::string_view what, std::string_view fileName);

  // --- Endings ---
  [[noreturn]] void endProgram();
  // Every fatal ending leaves one line for standard error, written once the terminal is restored: `why` says
  // what really failed, naming the file and the system's reason ("hop.dat: No such file or directory") or the
  // printer's. Without it the line is the report's message. The first failure of a run gives the line.
  // Where a failure is reported is set by an ErrorSiteScope (below).
  [[noreturn]] void fatalError(ErrorNumber number, std::string why = {});
  [[noreturn]] void fatalError(std::string_view message, std::string why = {});  // a report of our own
  [[noreturn]] void breakEnding();  // as the interrupt key ends the formulator: "*Break*", then the key wait

 private:
  friend class ErrorSiteScope;
  friend class RunnerAccess;
  friend class BackgroundFile;
  // The keyboard buffer holds at most this many keys; the keyboard is not read while it is full.
  static constexpr std::size_t kKeyBufferSize = 4096;

  // The console as its own parts see it: text files and files replaced together (FileHost), the printer
  // stream (FaultSink) and the line editor (KeySource).
  class Ports final : public FileHost, public KeySource {
   public:
    explicit Ports(Console& console) : console_(console) {}
    FileSystem& fileSystem() override { return console_.devices_.files; }
    void openChannel(OpenChannel* channel) override { console_.channel_ = channel; }
    void closeChannel(OpenChannel* channel) override {
      if (console_.channel_ == channel) console_.channel_ = nullptr;
    }
    void remark(std::string line) override;
    Key waitKey() override { return console_.waitKey(); }
    void bell() override { console_.bell(); }

   private:
    void endRun(Fault fault) override { console_.endRun(std::move(fault)); }
    Console& console_;
  };

  void bell();

  void present();     // brings the terminal up to date now (before a tune holds the program)
  void checkBreak();  // looks through pending input for the interrupt key
  std::size_t keyRoom() const;
  [[noreturn]] void endRun(Fault fault);  // the one way every fatal ending goes
  void writeItem(std::string_view item, bool endLine) override;
  void writeField(std::string_view text, bool endLine) override;
  void templateFailed(ErrorNumber error, std::string_view fieldTemplate) override;
  [[noreturn]] void waitForEndingKey(int status);
  [[noreturn]] void exitNow(int status);
  [[noreturn]] void endOfInput();
  void gatherInput(bool wait);
  bool endingPending();
  void closeFiles();
  void writeKeepingColors(std::string_view text);
  void finishPrinter();  // submit what the printer still holds, at the end of the run

  Devices devices_;
  ProgramInfo program_;
  Ports ports_{*this};
  Screen screen_;
  std::deque<InputEvent> pending_;  // raw events from the terminal, not yet looked at
  // The keyboard buffer. In keys from a file or pipe, a break stands in it where it came, as no key.
  static constexpr Key kRecordedBreak{};
  std::deque<Key> keys_;
  ErrorSite site_{};
  OpenChannel* channel_ = nullptr;
  std::optional<CalendarDate> today_;
  std::unique_ptr<Clock> tuneClock_;  // the clock tunes are held on: the terminal reads keys meanwhile
  std::unique_ptr<TunePlayer> tunes_;
  std::unique_ptr<Printer> printer_;
  std::string printoutNote_;  // added to a printer failure's line (setPrintoutFile)
  bool ending_ = false;
  bool inputEnded_ = false;
  std::vector<std::string> remarks_;  // lines for standard error at the end, before the ending's own
  std::string
      exitNote_;  // the line for standard error after the terminal is restored (without the program name)
};

// The site a failure is reported at (" in line 120 of module KAVROLIN at address 1A2F:0C14") for the steps in
// its scope; moveTo changes it for the steps that follow, and the site before the scope comes back when the
// scope ends.
class ErrorSiteScope {
 public:
  ErrorSiteScope(Console& console, const ErrorSite& site) : console_(console), previous_(console.site_) {
    console_.site_ = site;
  }
  ~ErrorSiteScope() { console_.site_ = previous_; }
  ErrorSiteScope(const ErrorSiteScope&) = delete;
  ErrorSiteScope& operator=(const ErrorSiteScope&) = delete;
  void moveTo(const ErrorSite& site) { console_.site_ = site; }

 private:
  Console& console_;
  ErrorSite previous_;
};

}  // namespace con
