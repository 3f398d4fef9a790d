// The screen on the real terminal: each model presented goes through the frame writer in one write; a
// terminal too small gets the size notice; suspend and the end hand the terminal back, the end leaving the
// last frame on the normal screen.
#include "console/system/terminal_screen.h"

#include "console/terminal/frame_text.h"
#include "console/terminal/size_notice.h"

namespace con::term {

std::unique_ptr<TerminalScreen> TerminalScreen::open(bool keyboardIsTerminal) {
  std::unique_ptr<TerminalSession> session = TerminalSession::open(keyboardIsTerminal);
  if (!session) return nullptr;
  std::unique_ptr<TerminalScreen> self(new TerminalScreen(std::move(session)));
  self->resized();
  return self;
}

TerminalScreen::TerminalScreen(std::unique_ptr<TerminalSession> session)
    : session_(std::move(session)), writer_(session_->strings(), session_->depth()) {}

TerminalScreen::~TerminalScreen() {
  if (!finished_) session_->leave(writer_.release());
}

void TerminalScreen::present(const Screen& model) {
  if (finished_) return;
  if (tooSmall_) {
    heldModel_.copyFrom(model);  // only the rows that changed are copied
    holdsModel_ = true;
    return;
  }
  session_->write(writer_.update(model));
}

void TerminalScreen::resized() {
  if (finished_) return;
  const auto [lines, cols] = session_->size();
  writer_.setSize(lines, cols);
  writer_.invalidate();  // what the terminal shows is not known any more: everything is drawn again
  tooSmall_ = needsSizeNotice(lines, cols);
  if (tooSmall_) {
    session_->write(sizeNotice(session_->strings(), lines, cols));
  } else if (holdsModel_) {
    holdsModel_ = false;
    session_->write(writer_.update(heldModel_));
  } else if (writer_.holdsFrame()) {
    session_->write(writer_.redraw());
  }
}

void TerminalScreen::leave() {
  if (finished_) return;
  session_->leave(writer_.release());
}

void TerminalScreen::comeBack() {
  if (finished_) return;
  session_->enter();
  resized();  // the size may have changed meanwhile
}

void TerminalScreen::bell() {
  if (!finished_) session_->bell();
}

void TerminalScreen::finish(const Screen& model) {
  if (finished_) return;
  leave();
  finished_ = true;
  // The program has left the alternate screen: paint the last frame again on the normal one, above the
  // shell's next prompt. Without an alternate screen the frame is still there: paint it over itself from
  // the top, so the prompt comes right below it. Automatic margins are off meanwhile, so a full last column
  // does not wrap.
  const MarginStrings& margins = session_->margins();
  const std::string frame =
      margins.off + styledScreenText(model, session_->depth(), session_->strings().glyphs) + margins.on;
  session_->write(session_->hasAlternateScreen() ? frame : session_->strings().cursorTo(0, 0) + frame);
}

}  // namespace con::term
