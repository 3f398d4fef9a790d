// Template output over a sink.
#include "console/core/text_writer.h"

#include <cstdlib>

namespace con {

void TextWriter::putUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values,
                          bool endLine) {
  const UsingText out = formatUsing(fieldTemplate, values);
  if (!out.error) {
    writeField(out.text, endLine);
    return;
  }
  writeField(out.text, false);  // what came before the error is written
  templateFailed(*out.error, fieldTemplate);
  std::abort();  // not reached: templateFailed never returns
}

}  // namespace con
