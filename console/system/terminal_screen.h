// The screen on the real terminal: the session, the frame writer and the size notice put together.
#pragma once

#include <memory>

#include "console/core/screen.h"
#include "console/system/terminal_session.h"
#include "console/terminal/frame_writer.h"

namespace con::term {

class TerminalScreen {
 public:
  // Nothing when the terminal's type is unknown or it cannot show the screen (see TerminalSession::open).
  static std::unique_ptr<TerminalScreen> open(bool keyboardIsTerminal);
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  void present(const Screen& model);  // one write with what changed; nothing when nothing did
  void resized();                     // the terminal's size changed: redraw, or show the size notice
  void leave();                       // restore the terminal for a suspend
  void comeBack();                    // after a suspend or an outside stop: modes back, everything redrawn
  void bell();
  // What was typed while the start waited for the terminal's answers, taken once.
  std::string takeTypedAtStart() { return session_->takeTypedAtStart(); }
  // Restores the terminal for good and repaints the last frame on the normal screen.
  void finish(const Screen& model);
  // The terminal is too small for the screen and shows the size notice instead.
  bool showingSizeNotice() const { return tooSmall_; }

 private:
  explicit TerminalScreen(std::unique_ptr<TerminalSession> session);

  std::unique_ptr<TerminalSession> session_;
  FrameWriter writer_;
  // The last model presented while the size notice showed, drawn when the screen fits again; any other
  // redraw is of what the frame writer holds.
  Screen heldModel_;
  bool holdsModel_ = false;
  bool tooSmall_ = false;
  bool finished_ = false;
};

}  // namespace con::term
