// The one writer of texts, numbers and templates, over whatever takes the bytes: the screen, a text file,
// the printer. What differs is only the sink: its line width, its line end and how a template error ends.
#pragma once

#include <string_view>
#include <vector>

#include "console/core/number_format.h"

namespace con {

class TextWriter {
 public:
  void putText(std::string_view text) { writeItem(text, false); }
  void putLine(std::string_view text = {}) { writeItem(text, true); }
  void putNumber(float value) { writeItem(plainNumberText(value), false); }
  // The template's text, then its line end; after a template error, the text written before it, and the run
  // ends with the error.
  void putUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values, bool endLine);

 protected:
  ~TextWriter() = default;
  // One item (a text or a number's plain form), kept whole by a sink with a line width, and the line end
  // after it when `endLine`.
  virtual void writeItem(std::string_view item, bool endLine) = 0;
  // Template output as it is: no item keeps whole across a line end there.
  virtual void writeField(std::string_view text, bool endLine) = 0;
  // Ends the run with a template's error; must not return.
  virtual void templateFailed(ErrorNumber error, std::string_view fieldTemplate) = 0;
};

}  // namespace con
