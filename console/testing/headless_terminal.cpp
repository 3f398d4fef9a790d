// The headless terminal: scripted input, a kept screen, and the helpers tests read screens with.
#include "console/testing/headless_terminal.h"

#include "console/core/cp437.h"
#include "console/core/keys.h"
#include "console/system/system_workers.h"

namespace con::testing {

namespace {
// The reserved words are compared first, exactly and with case, then key names; what is left is
// split into bytes, so an unknown name such as "ab" becomes two key events, not an error.
std::vector<InputEvent> eventsOf(std::string_view item) {
  std::vector<InputEvent> events;
  if (item == "C-c") {
    events.push_back({InputEvent::Kind::Interrupt, {}, 0});
  } else if (item == "TERM") {
    events.push_back({InputEvent::Kind::Terminate, {}, exit_status::kTerminated});
  } else if (item == "HUP") {
    events.push_back({InputEvent::Kind::Terminate, {}, exit_status::kHangup});
  } else if (item == "EOF") {
    events.push_back({InputEvent::Kind::EndOfInput, {}, 0});
  } else if (item == "UNSHOWABLE") {
    events.push_back({InputEvent::Kind::Unshowable, {}, 0});
  } else if (auto key = keys::keyByName(item)) {
    events.push_back({InputEvent::Kind::Key, *key, 0});
  } else {
    // Unsigned, so bytes from 128 up reach the key conversion as 128 to 255 and not as negative
    // numbers.
    for (unsigned char ch : item) events.push_back({InputEvent::Kind::Key, keys::character(ch), 0});
  }
  return events;
}
}  // namespace

// The events are joined into one flat list, so the item boundaries that pace a script are lost
// here.
std::vector<InputEvent> parseScript(std::initializer_list<std::string_view> items) {
  std::vector<InputEvent> events;
  for (auto item : items) {
    auto more = eventsOf(item);
    events.insert(events.end(), more.begin(), more.end());
  }
  return events;
}

std::vector<InputEvent> parseScript(const std::vector<std::string>& items) {
  std::vector<InputEvent> events;
  for (const auto& item : items) {
    auto more = eventsOf(item);
    events.insert(events.end(), more.begin(), more.end());
  }
  return events;
}

void HeadlessTerminal::typeAhead(std::initializer_list<std::string_view> items) {
  for (auto& e : parseScript(items)) ready_.push_back(e);
}

void HeadlessTerminal::typeAheadKeys(const std::vector<Key>& keys) {
  for (const Key key : keys) ready_.push_back({InputEvent::Kind::Key, key, 0});
}

// Each item stays one entry and is used up by one wait: "ab" arrives whole, while "a", "b" takes
// two waits.
void HeadlessTerminal::script(std::initializer_list<std::string_view> items) {
  for (auto item : items) script_.push_back(eventsOf(item));
}

void HeadlessTerminal::script(const std::vector<std::string>& items) {
  for (const auto& item : items) script_.push_back(eventsOf(item));
}

// The frame is stored and counted before the hook runs, so a hook that asks the terminal sees the
// new state.
void HeadlessTerminal::present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
  if (onPresent_) onPresent_(shown_);
}

// The script's keys are few: the room is not looked at.
void HeadlessTerminal::readInput(std::deque<InputEvent>& out, bool wait, std::size_t /*room*/) {
  // The script is touched only by a wait that finds nothing pending; a poll, or a wait with keys
  // typed ahead, neither counts as a wait nor uses an item.
  if (wait && ready_.empty()) {
    ++waits_;
    // Called before the script is tested for being empty, so the hook can still add the item this
    // wait will take.
    if (onWait_) onWait_(shown_);
    if (script_.empty()) {
      throw ScriptExhausted("the program waits for a key and the test script has none left; screen:\n" +
                            screenText(shown_));
    }
    for (auto& e : script_.front()) ready_.push_back(e);
    script_.pop_front();
  }
  // Everything pending goes out in one call, in order; a poll with nothing pending leaves the
  // caller's queue as it was.
  while (!ready_.empty()) {
    out.push_back(ready_.front());
    ready_.pop_front();
  }
}

// The last screen is kept without counting as a frame or calling the present hook.
void HeadlessTerminal::finish(const Screen& screen) {
  shown_ = screen;
  finished_ = true;
}

std::string rowBytes(const Screen& screen, int row) {
  std::string bytes;
  for (int col = 1; col <= Screen::kCols; ++col) bytes += static_cast<char>(screen.at(row, col).ch);
  return bytes;
}

std::string rowText(const Screen& screen, int row) {
  // Trimming is done on the code page bytes, where a cell is one byte and NUL counts as a blank;
  // blanks inside the row stay.
  std::string bytes = rowBytes(screen, row);
  while (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.pop_back();
  return cp437ToUtf8(bytes);
}

std::string screenText(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) {
    text += rowText(screen, row);
    if (row < Screen::kRows) text += '\n';
  }
  return text;
}

// When the body simply returns, the console is not finished and the error line keeps whatever it
// held before.
int runProgram(Console& console, const std::function<void(Console&)>& body, std::string* errorLine) {
  const std::optional<ProgramExit> ending = runBody(console, body);
  if (!ending) return -1;
  RunnerAccess::finish(console);
  if (errorLine) *errorLine = ending->note;
  return ending->status;
}

// Real files (tests work in their own folders) and a virtual clock whose calendar starts at today's date.
Harness::Harness(std::string moduleName, bool breakKeyEnds)
    : console(Devices{terminal, clock, systemFileSystem(), nullptr, &printer, &systemWorkers()},
              ProgramInfo{std::move(moduleName), breakKeyEnds}) {
  clock.setToday(SystemClock().today());
}

}  // namespace con::testing
