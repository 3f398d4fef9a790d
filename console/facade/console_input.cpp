// The console's prompted input: each kind of request over the one line editor and its re-prompts.
#include "console/facade/console.h"
#include "console/core/line_input.h"

namespace con {

PromptOutcome Console::promptInput(std::string_view prompt, std::string& text) {
  return runRequest(screen_, *this, prompt, [&](const std::string& line) { return convertText(line, text); });
}

PromptOutcome Console::promptInput(std::string_view prompt, std::string& text,
                                   const std::function<bool(const std::string&)>& accept) {
  return runRequest(screen_, *this, prompt, [&](const std::string& line) {
    std::string answer;
    const LineFit fit = convertText(line, answer);
    if (fit != LineFit::Stored) return fit;
    if (!accept(answer)) return LineFit::Overflow;
    text = std::move(answer);
    return LineFit::Stored;
  });
}

PromptOutcome Console::promptInput(std::string_view prompt, float& quantity) {
  return runRequest(screen_, *this, prompt, [&](const std::string& line) { return convertQuantity(line, quantity); });
}

PromptOutcome Console::promptInput(std::string_view prompt, std::int16_t& whole) {
  return runRequest(screen_, *this, prompt, [&](const std::string& line) { return convertWhole(line, whole); });
}

namespace {

template <class Number>
PromptOutcome askAfter(Console& console, const Screen& screen, std::string_view question, Number& answer) {
  const std::uint64_t scrollsBefore = screen.scrollCount();
  console.putText(question);
  const PromptOutcome asked = console.promptInput("", answer);
  return {asked.scrolled || screen.scrollCount() != scrollsBefore};
}

}  // namespace

PromptOutcome Console::promptAfterQuestion(std::string_view question, float& quantity) {
  return askAfter(*this, screen_, question, quantity);
}

PromptOutcome Console::promptAfterQuestion(std::string_view question, std::int16_t& whole) {
  return askAfter(*this, screen_, question, whole);
}

}  // namespace con
