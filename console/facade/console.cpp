// The console facade's screen, key and ending operations.
#include "console/facade/console.h"

#include <algorithm>
#include <chrono>
#include <variant>

#include "console/core/printer.h"
#include "console/core/tune.h"
#include "console/facade/runner.h"

namespace con {

namespace {
// The short pause before the report's key wait, so a key already on its way is not taken as the answer.
constexpr Nanos kEndingPause = std::chrono::milliseconds(300);

bool inRange(const std::optional<int>& v, int lo, int hi) {
  return !v || (*v >= lo && *v <= hi);
}
}  // namespace

Console::Console(const Devices& devices, ProgramInfo program)
    : devices_(devices), program_(std::move(program)) {
  if (devices_.printer)
    devices_.printer->setEndingCheck([this] { return endingPending(); }, program_.breakKeyEnds);
}

Console::~Console() {
  if (devices_.printer) devices_.printer->setEndingCheck({});
}

void Console::Ports::remark(std::string line) {
  std::vector<std::string>& remarks = console_.remarks_;
  if (std::find(remarks.begin(), remarks.end(), line) == remarks.end()) remarks.push_back(std::move(line));
}

void Console::clearScreen() {
  screen_.clear();
}

void Console::setColor(std::optional<int> foreground, std::optional<int> background,
                       std::optional<int> border) {
  constexpr int kLastForeground = colour::kWhite + colour::kBlink;
  if ((!foreground && !background && !border) || !inRange(foreground, colour::kBlack, kLastForeground) ||
      !inRange(background, colour::kBlack, colour::kWhite) ||
      !inRange(border, colour::kBlack, colour::kWhite)) {
    fatalError(ErrorNumber::kIllegalFunctionCall,
               "setColor: a colour out of range (foreground 0 to 31, background and border 0 to 15)");
  }
  if (foreground) screen_.setForeground(*foreground);
  if (background) screen_.setBackground(*background);
  if (border) screen_.setBorder(*border);
}

void Console::locate(std::optional<int> row, std::optional<int> column, std::optional<int> cursorVisible) {
  if (!inRange(row, 1, 25) || !inRange(column, 1, 80) || !inRange(cursorVisible, 0, 1)) {
    fatalError(ErrorNumber::kIllegalFunctionCall,
               "locate: out of range (row 1 to 25, column 1 to 80, cursor 0 or 1)");
  }
  screen_.moveCursor(row.value_or(screen_.row()), column.value_or(screen_.col()));
  if (cursorVisible) screen_.setCursorVisible(*cursorVisible == 1);
}

void Console::writeItem(std::string_view item, bool endLine) {
  screen_.writeItem(item);
  if (endLine) screen_.newline();
}

void Console::tabTo(int column) {
  screen_.tabTo(column);
}

void Console::present() {
  devices_.terminal.present(screen_);
}

void Console::bell() {
  devices_.terminal.bell();
}

void Console::gatherInput(bool wait) {
  devices_.terminal.readInput(pending_, wait, keyRoom());
  // Typed, the interrupt key acts at once, even when other keys were typed before it: look through
  // everything pending. In keys from a file or pipe it stands among them and acts when it is reached.
  const bool recorded = devices_.terminal.keysRedirected();
  if (program_.breakKeyEnds && !recorded &&
      std::any_of(pending_.begin(), pending_.end(),
                  [](const InputEvent& e) { return e.kind == InputEvent::Kind::Interrupt; })) {
    breakEnding();
  }
  while (!pending_.empty()) {
    InputEvent event = pending_.front();
    pending_.pop_front();
    switch (event.kind) {
      case InputEvent::Kind::Key:
        keys_.push_back(event.key);
        break;
      case InputEvent::Kind::Interrupt:
        if (recorded) keys_.push_back(kRecordedBreak);
        break;
      case InputEvent::Kind::Terminate:
        closeFiles();
        exitNow(event.status);
      case InputEvent::Kind::EndOfInput:
        inputEnded_ = true;
        break;
      case InputEvent::Kind::Unshowable:
        bell();  // as for a rejected key, so a character that cannot be typed does not vanish unnoticed
        break;
    }
  }
}

void Console::checkBreak() {
  gatherInput(false);
}

std::size_t Console::keyRoom() const {
  const std::size_t held = keys_.size() + pending_.size();
  return held < kKeyBufferSize ? kKeyBufferSize - held : 0;
}

// Looks at the input without acting on it: the caller stops its work first, and the next check ends the run.
bool Console::endingPending() {
  devices_.terminal.readInput(pending_, false, keyRoom());
  return std::any_of(pending_.begin(), pending_.end(), [this](const InputEvent& e) {
    return (e.kind == InputEvent::Kind::Interrupt && program_.breakKeyEnds &&
            !devices_.terminal.keysRedirected()) ||
           e.kind == InputEvent::Kind::Terminate;
  });
}

void Console::step() {
  checkBreak();
  present();
}

Key Console::pollKey() {
  gatherInput(false);
  if (keys_.empty()) {
    if (inputEnded_) endOfInput();
    // Nothing waits: show the screen and sleep on the terminal rather than let the caller spin.
    present();
    gatherInput(true);
    if (keys_.empty()) return {};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  if (key == kRecordedBreak) {
    if (program_.breakKeyEnds) breakEnding();
    return {};  // the guide ignores the interrupt key
  }
  return key;
}

Key Console::waitKey() {
  for (;;) {
    const Key key = pollKey();
    if (!key.none()) return key;
  }
}

void Console::endOfInput() {
  closeFiles();
  if (exitNote_.empty()) exitNote_ = "keyboard input ended while the program was waiting for a key";
  exitNow(exit_status::kFatal);
}

void Console::closeFiles() {
  if (channel_) {
    OpenChannel* channel = channel_;
    channel_ = nullptr;
    channel->closeForEnding();
  }
}

void Console::writeKeepingColors(std::string_view text) {
  for (char ch : text) screen_.putCharKeepColors(static_cast<std::uint8_t>(ch));
}

void Console::exitNow(int status) {
  ending_ = true;
  finishPrinter();
  present();
  throw ProgramExit{status, exitNote_};
}

void Console::endProgram() {
  closeFiles();
  finishPrinter();  // before the ending starts, so a failed last job still gets its report
  exitNow(exit_status::kNormal);
}

void Console::fatalError(ErrorNumber number, std::string why) {
  endRun({number, std::move(why)});
}

void Console::fatalError(std::string_view message, std::string why) {
  endRun({std::string(message), std::move(why)});
}

void Console::endRun(Fault fault) {
  const ErrorNumber* number = std::get_if<ErrorNumber>(&fault.report);
  const std::string message =
      number ? std::string(errorMessage(*number)) : std::get<std::string>(fault.report);
  std::string why = std::move(fault.why);
  if (why.empty()) why = message;
  if (number && *number == ErrorNumber::kFileNotFound) {
    // Where the program looked, and where the files it needs can be had.
    std::string where;
    if (!program_.folder.empty()) where = "in " + program_.folder;
    if (!program_.sampleDir.empty() && devices_.files.isDirectory(program_.sampleDir)) {
      where += (where.empty() ? "" : "; ") + std::string("copy the sample files from ") + program_.sampleDir;
    }
    if (!where.empty()) why += " (" + where + ")";
  }
  const int status = exit_status::kFatal;
  if (exitNote_.empty()) exitNote_ = std::move(why);
  if (ending_) exitNow(status);  // a failure while ending: leave at once
  ending_ = true;
  screen_.newline();
  writeKeepingColors(message);
  writeKeepingColors(locationText(program_.moduleName, site_));
  screen_.newline();
  waitForEndingKey(status);
}

void Console::breakEnding() {
  pending_.clear();
  keys_.clear();
  if (printer_) printer_->discardRest();  // nothing more reaches the printer after the break
  if (ending_) exitNow(exit_status::kBreak);
  ending_ = true;
  writeKeepingColors("*Break*");
  waitForEndingKey(exit_status::kBreak);
}

void Console::waitForEndingKey(int status) {
  closeFiles();
  if (!devices_.terminal.redirected()) {
    screen_.newline();
    writeKeepingColors("Hit any key to return to system");
    present();
    devices_.clock.sleepUntil(devices_.clock.now() + kEndingPause);
    // Keys typed before the report are not the answer; the interrupt key no longer ends anything.
    const bool breakKeyEnds = program_.breakKeyEnds;
    program_.breakKeyEnds = false;
    keys_.clear();
    gatherInput(false);
    keys_.clear();
    while (keys_.empty() && !inputEnded_) {
      present();
      gatherInput(true);
    }
    program_.breakKeyEnds = breakKeyEnds;
    screen_.newline();
  }
  exitNow(status);
}

std::optional<ProgramExit> runBody(Console& console, const std::function<void(Console&)>& body) {
  try {
    body(console);
  } catch (ProgramExit& exit) {
    return std::move(exit);
  }
  return std::nullopt;
}

}  // namespace con
