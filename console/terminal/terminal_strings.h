// What the terminal understands, from its description: the strings the frame writer, its style changes
// and its cursor motions are made of.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "console/terminal/glyph_encoding.h"

namespace con::term {

// Rows and columns count from 0; a string left empty (or a function left unset) is a capability the
// terminal lacks, except `cursorTo` and `clear`.
struct TerminalStrings {
  std::function<std::string(int row, int col)> cursorTo;
  std::function<std::string(int row)> rowTo;     // same column
  std::function<std::string(int col)> columnTo;  // same row
  // No `cursorTo` (`columnTo`) string is shorter than this; 0 where that is not known.
  std::size_t cursorToShortest = 0, columnToShortest = 0;
  std::string carriageReturn;     // to the first column of the row
  std::string down, up;           // one row; never sent from the bottom or the top row
  std::string left;               // one column
  bool movesInAttributes = true;  // the cursor may move while bold, blink or reverse are on
  std::function<std::string(int colour)> foreground, background;  // unset on a monochrome terminal
  std::string defaultColours;                                     // the terminal's own colours back
  std::string defaultBackground;  // the terminal's own background back alone; empty where it has none
  // The terminal's own background is black, so PC black is drawn as it and a clear or `el` paints it.
  bool defaultBackgroundBlack = false;
  std::string reset;  // all attributes off
  std::string bold, blink, reverse;
  // One attribute off, the others and the colours kept; empty where only the reset turns it off.
  std::string boldOff, blinkOff, reverseOff;
  std::string clear;  // blank screen, cursor at the top left
  // Blanks from the cursor to the end of its row, the cursor left where it is; they take the pen's
  // background where `erasesInBackground` (else the terminal's own).
  std::string clearRowEnd;
  bool erasesInBackground = false;
  // Writing the bottom-right cell scrolls the screen unless automatic margins are off meanwhile.
  bool cornerScrolls = false;
  std::string marginsOff, marginsOn;
  std::string cursorHidden, cursorNormal, cursorVeryVisible;
  std::function<std::string(int shape)> cursorShape;  // unset where the shape cannot be chosen
  GlyphEncoding glyphs;                               // UTF-8 unless the locale says otherwise
};

}  // namespace con::term
