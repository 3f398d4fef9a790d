// The real terminal: the screen through the frame writer, the keyboard through the key decoder, signals,
// suspend and resize, and redirection of either side.
#include "console/system/system_terminal.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/core/escaped_text.h"
#include "console/core/runtime_error.h"
#include "console/system/keyboard.h"
#include "console/system/signals.h"
#include "console/system/system_clock.h"
#include "console/system/terminal_screen.h"
#include "console/terminal/frame_text.h"
#include "console/terminal/key_decoder.h"

namespace con {
namespace {

// How long a look that found the terminal's keyboard empty stands for another: far below what a typist
// could tell, above what the program takes to answer a key.
constexpr Nanos kFreshLook = std::chrono::milliseconds(1);

// 0, or the errno of the write that failed.
int writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

class SystemTerminal final : public Terminal {
 public:
  SystemTerminal();
  ~SystemTerminal() override;

  void present(const Screen& screen) override {
    if (screen_) screen_->present(screen);
  }
  void readInput(std::deque<InputEvent>& out, bool wait, std::size_t room) override;
  void bell() override {
    if (screen_) screen_->bell();
  }
  bool redirected() const override { return !keyboard_.isTerminal() || !screen_; }
  bool keysRedirected() const override { return !keyboard_.isTerminal(); }
  void holdUntil(Clock& clock, Nanos moment) override;
  void finish(const Screen& screen) override;
  std::string outputFailure() const override { return outputFailure_; }

 private:
  bool take(const std::vector<term::DecodedInput>& decoded, std::deque<InputEvent>& out);
  bool lookAtSignals(std::deque<InputEvent>& out);
  void suspend();
  void resume();

  term::Keyboard keyboard_;
  const bool screenIsTerminal_ = ::isatty(STDOUT_FILENO) == 1;
  term::SignalWatch signals_{keyboard_.isTerminal()};
  std::unique_ptr<term::TerminalScreen> screen_;
  term::KeyDecoder decoder_{keyboard_.isTerminal() ? term::KeyDecoder::Source::Terminal
                                                   : term::KeyDecoder::Source::Redirected};
  term::Keyboard::Status input_ = term::Keyboard::Status::Open;
  // What was typed while the program was held, decoded as it arrived, waiting for readInput.
  std::vector<term::DecodedInput> held_;
  std::vector<term::DecodedInput> decoded_;  // what one pass of readInput decoded, kept for its storage
  bool finished_ = false;
  std::string outputFailure_;
  std::string typedAtStart_;  // keys typed while the screen's start waited for the terminal's answers
};

SystemTerminal::SystemTerminal() {
  if (keyboard_.isTerminal()) {
    term::saveModesForCrash(STDIN_FILENO, *keyboard_.modes().saved());
    keyboard_.modes().makeRaw(false);  // Ctrl+C and Ctrl+Z arrive as bytes, not signals
  }
  if (screenIsTerminal_) {
    screen_ = term::TerminalScreen::open(keyboard_.isTerminal());
    if (screen_) typedAtStart_ = screen_->takeTypedAtStart();
    if (!screen_) {
      const char* type = std::getenv("TERM");
      keyboard_.modes().restore();  // the message must read as a normal line
      const std::string shown = escapeForTerminal(type ? type : "");
      std::fprintf(stderr,
                   "the terminal type \"%s\" is not known here; the screen is shown when the program ends\n",
                   shown.c_str());
      if (keyboard_.isTerminal()) keyboard_.modes().makeRaw(false);
    }
  }
}

SystemTerminal::~SystemTerminal() {
  screen_.reset();
  keyboard_.modes().restore();
  term::disarmCrashRestore();
}

bool SystemTerminal::take(const std::vector<term::DecodedInput>& decoded, std::deque<InputEvent>& out) {
  bool produced = false;
  for (const auto& in : decoded) {
    const bool typed =
        in.kind == term::DecodedInput::Kind::Key || in.kind == term::DecodedInput::Kind::Unshowable;
    if (typed && screen_ && screen_->showingSizeNotice()) {
      // The screen a key would act on cannot be seen: the key is not taken, and the bell says so. The break
      // key still acts.
      screen_->bell();
      continue;
    }
    switch (in.kind) {
      case term::DecodedInput::Kind::Key:
        out.push_back({InputEvent::Kind::Key, in.key, 0});
        produced = true;
        break;
      case term::DecodedInput::Kind::Interrupt:
        out.push_back({InputEvent::Kind::Interrupt, {}, 0});
        produced = true;
        break;
      case term::DecodedInput::Kind::Unshowable:
        out.push_back({InputEvent::Kind::Unshowable, {}, 0});
        produced = true;
        break;
      case term::DecodedInput::Kind::Suspend:
        // Ctrl+Z is never a key. From a file it means nothing; typed, it suspends the program.
        if (keyboard_.isTerminal()) suspend();
        break;
    }
  }
  return produced;
}

void SystemTerminal::suspend() {
  if (screen_) screen_->leave();
  keyboard_.modes().restore();
  signals_.stopProcess();
  resume();
}

void SystemTerminal::resume() {
  keyboard_.forgetWhatWasSeen();
  keyboard_.modes().makeRaw(false);
  if (screen_) screen_->comeBack();
}

bool SystemTerminal::lookAtSignals(std::deque<InputEvent>& out) {
  const term::SignalNews news = signals_.take();
  bool produced = false;
  if (news.resumed) {
    resume();  // stopped from outside and continued: modes back, screen redrawn (size included)
  } else if (news.resize && screen_) {
    screen_->resized();
  }
  if (news.suspend) suspend();
  if (news.interrupt) {
    out.push_back({InputEvent::Kind::Interrupt, {}, 0});
    produced = true;
  }
  if (news.terminateStatus != 0) {
    out.push_back({InputEvent::Kind::Terminate, {}, news.terminateStatus});
    produced = true;
  }
  return produced;
}

void SystemTerminal::holdUntil(Clock& clock, Nanos moment) {
  // Keys from a file or pipe have no timing to keep.
  if (!keyboard_.isTerminal()) return clock.sleepUntil(moment);
  // At most as many keys are held as the keyboard buffer takes; the rest waits in the terminal.
  constexpr std::size_t kMostHeld = 256;
  for (;;) {
    if (term::endingRequested()) return;
    const Nanos now = clock.now();
    if (now >= moment) return;
    const bool reading = input_ == term::Keyboard::Status::Open && held_.size() < kMostHeld;
    if (reading) {
      std::string bytes;
      input_ = keyboard_.readAvailable(bytes, kMostHeld - held_.size());
      decoder_.feed(bytes, monotonicNow(), held_);
    }
    decoder_.expire(monotonicNow(), held_);
    Nanos timeout = moment - now;
    if (auto deadline = decoder_.deadline()) timeout = std::min(timeout, *deadline - monotonicNow());
    // Other signals interrupt the wait and are looked at by the next readInput, as after a sleep.
    keyboard_.wait(term::endingFd(), reading && input_ == term::Keyboard::Status::Open, timeout);
  }
}

void SystemTerminal::readInput(std::deque<InputEvent>& out, bool wait, std::size_t room) {
  // What was typed during a hold comes first, as much as there is room for; nothing new is read before
  // the rest of it.
  const auto heldNow = held_.begin() + static_cast<std::ptrdiff_t>(std::min(room, held_.size()));
  const std::vector<term::DecodedInput> first(held_.begin(), heldNow);
  held_.erase(held_.begin(), heldNow);
  room = held_.empty() ? room - first.size() : 0;
  bool heldTaken = take(first, out);
  // Whether to look at the keyboard on this pass. Before a wait there is no need: the wait ends at once when
  // something is there. Nor just after a look found the terminal empty (as the one that took the last key,
  // before the program answered it): a key typed since counts as typed a moment later.
  bool look = !wait && !keyboard_.foundEmptyWithin(monotonicNow(), kFreshLook);
  for (;;) {
    bool produced = lookAtSignals(out) || std::exchange(heldTaken, false);
    std::vector<term::DecodedInput>& decoded = decoded_;
    decoded.clear();
    if (input_ == term::Keyboard::Status::Open && room > 0) {
      // Each byte makes at most one key, so reading no more bytes than there is room keeps the bound.
      std::string bytes;
      if (!typedAtStart_.empty()) {
        bytes = typedAtStart_.substr(0, room);
        typedAtStart_.erase(0, bytes.size());
      }
      if (bytes.size() < room && look) input_ = keyboard_.readAvailable(bytes, room - bytes.size());
      decoder_.feed(bytes, monotonicNow(), decoded);
      // Never stop inside a key's sequence: its rest might be taken for keys of its own when it comes late.
      while (input_ == term::Keyboard::Status::Open && decoder_.deadline() && !bytes.empty()) {
        bytes.clear();
        input_ = keyboard_.readAvailable(bytes, 1);
        decoder_.feed(bytes, monotonicNow(), decoded);
      }
    }
    decoder_.expire(monotonicNow(), decoded);
    if (input_ != term::Keyboard::Status::Open) decoder_.finish(decoded);
    produced = take(decoded, out) || produced;
    if (input_ == term::Keyboard::Status::Ended) {
      out.push_back({InputEvent::Kind::EndOfInput, {}, 0});
      produced = true;
    } else if (input_ == term::Keyboard::Status::HungUp) {
      out.push_back({InputEvent::Kind::Terminate, {}, exit_status::kHangup});  // the terminal has gone
      produced = true;
    }
    if (produced || !wait) return;
    std::optional<Nanos> timeout;
    if (auto deadline = decoder_.deadline()) timeout = *deadline - monotonicNow();
    look = keyboard_.wait(signals_.wakeFd(), input_ == term::Keyboard::Status::Open && room > 0, timeout);
  }
}

void SystemTerminal::finish(const Screen& screen) {
  if (finished_) return;
  finished_ = true;
  if (screen_) {
    screen_->finish(screen);
    screen_.reset();
  } else {
    keyboard_.modes().restore();  // line feeds mean new lines again
    const int error = writeAll(STDOUT_FILENO, term::plainScreenText(screen));
    if (error != 0) outputFailure_ = "standard output: " + std::generic_category().message(error);
  }
  keyboard_.modes().restore();
  term::disarmCrashRestore();
}

}  // namespace

std::unique_ptr<Terminal> makeSystemTerminal() {
  return std::make_unique<SystemTerminal>();
}

}  // namespace con
