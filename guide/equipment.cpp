// The equipment section's menu and reading matter.
#include "guide/page_model.h"

namespace guide {
namespace {

constexpr PageLine kPlaceholderLines[] = {
    heading("Coming soon", Position{4, 1}),
    headingRule("-----------"),
    body("This topic is still being written."),
};
constexpr ContentPage kPlaceholderPages[] = {{kPlaceholderLines}};
constexpr GuideTopic kTopics[] = {{"Equipment", 30, "---------", kPlaceholderPages}};
constexpr std::string_view kEntries[] = {"1) Equipment"};

}  // namespace

const SectionMenu kEquipmentMenu{"Reviewing the necessary equipment!", kEntries, kTopics};

}  // namespace guide
