// The console's prompted input.
#include "console/console.h"

namespace con {

// Every prompted input ends in fatalError with kIllegalFunctionCall, before a prompt is shown or
// the caller's variable is written; this form gets there through the overload with a check.
// textToNumber gives 0 for whatever text it receives.
PromptOutcome Console::promptInput(std::string_view prompt, std::string& text) {
  return promptInput(prompt, text, [](const std::string&) { return true; });
}
PromptOutcome Console::promptInput(std::string_view, std::string&, const std::function<bool(const std::string&)>&) {
  fatalError(err::kIllegalFunctionCall);
}
PromptOutcome Console::promptInput(std::string_view, float&) { fatalError(err::kIllegalFunctionCall); }
PromptOutcome Console::promptInput(std::string_view, std::int16_t&) { fatalError(err::kIllegalFunctionCall); }
double Console::textToNumber(std::string_view) { return 0; }

}  // namespace con
