// The console's prompted input: each kind of request over the one line editor and its re-prompts.
#include "console/core/line_input.h"
#include "console/facade/console.h"

namespace con {

namespace {

// One request whose line `convert` turns into the answer.
template <class T, class Convert>
Prompted<T> ask(Screen& screen, KeySource& keys, std::string_view prompt, Convert convert) {
  Prompted<T> answer;
  answer.scrolled = runRequest(screen, keys, prompt, [&](const std::string& line) {
                      return convert(line, answer.value);
                    }).scrolled;
  return answer;
}

}  // namespace

Prompted<std::string> Console::promptText(std::string_view prompt) {
  return ask<std::string>(screen_, ports_, prompt, convertText);
}

Prompted<std::string> Console::promptText(std::string_view prompt,
                                          const std::function<bool(const std::string&)>& accept) {
  return ask<std::string>(screen_, ports_, prompt, [&](const std::string& line, std::string& text) {
    std::string answer;
    const LineFit fit = convertText(line, answer);
    if (fit != LineFit::Stored) return fit;
    if (!accept(answer)) return LineFit::Overflow;
    text = std::move(answer);
    return LineFit::Stored;
  });
}

Prompted<float> Console::promptQuantity(std::string_view prompt) {
  return ask<float>(screen_, ports_, prompt, convertQuantity);
}

Prompted<std::int16_t> Console::promptWhole(std::string_view prompt) {
  return ask<std::int16_t>(screen_, ports_, prompt, convertWhole);
}

namespace {

// The question at the cursor, then the request with the empty prompt; the scroll counts from the question.
template <class T>
Prompted<T> askAfter(Console& console, const Screen& screen, std::string_view question,
                     Prompted<T> (Console::*request)(std::string_view)) {
  const std::uint64_t scrollsBefore = screen.scrollCount();
  console.putText(question);
  Prompted<T> asked = (console.*request)("");
  asked.scrolled = asked.scrolled || screen.scrollCount() != scrollsBefore;
  return asked;
}

}  // namespace

Prompted<float> Console::promptQuantityAfter(std::string_view question) {
  return askAfter(*this, screen_, question, &Console::promptQuantity);
}

Prompted<std::int16_t> Console::promptWholeAfter(std::string_view question) {
  return askAfter(*this, screen_, question, &Console::promptWhole);
}

}  // namespace con
