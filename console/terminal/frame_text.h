// The screen as text for the end of a run: plain UTF-8 lines, or lines with colour escapes for a terminal.
#pragma once

#include <string>

#include "console/core/screen.h"
#include "console/terminal/glyph_encoding.h"
#include "console/terminal/palette.h"

namespace con::term {

// 25 lines of UTF-8, each ended by a line feed, trailing blanks removed. For a redirected screen.
std::string plainScreenText(const Screen& screen);

// The SGR sequence that selects a style (it starts from the default attributes).
std::string sgrFor(const CellStyle& style, ColourDepth depth);

// The rows of glyphs in their colours, each ended by an attribute reset, carriage return and line feed: the
// last frame repainted on the normal screen after the program has left the alternate one. Blank rows at the
// bottom are left out, so the shell's prompt follows what the screen showed. Each row ends in the normal
// character set.
std::string styledScreenText(const Screen& screen, ColourDepth depth, const GlyphEncoding& glyphs = {});

}  // namespace con::term
