// One worked recipe, run in-process and in a real terminal alike: 6 lb of Light Extract in the offered 5.5
// gallons and no hops, with the rows its screens show and the report it writes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "data_folder.h"

namespace testsupport {

// A report whose recipe has no hops: its opening lines (through the colour line), then both hop sections
// empty, every line ended by CR LF.
inline std::string reportWithoutHops(std::initializer_list<std::string_view> opening) {
  return crlf(opening) +
         crlf({" ", " ", "BOILING HOPS", "VARIETY             OZS MINUTES",
               "Total home bittering units =   0.0", "or HBU's in 5 gallons =   0.0",
               "The beer will be very mildly bitter", " ", " ", "FINISHING HOPS",
               "VARIETY             OZS MINUTES", "The beer will have little hop flavor, and no hop aroma"});
}

namespace pale_ale {

inline constexpr std::string_view kBeer = "Pale Ale";
inline constexpr std::string_view kMalt = "Light Extract";  // the first malt, 1.036 and 2.5 degrees
inline constexpr std::string_view kPounds = "6";

// The grain bill's totals once the malt is in.
inline constexpr std::string_view kGravityRow = "Original gravity =             1.039";
inline constexpr std::string_view kColorRow = "Color (Degs Lovibond) =        2.7";
// The boiling hops screen with nothing chosen.
inline constexpr std::string_view kBitternessRow =
    "The beer has  0.00  bittering units, or  0.00  per gallon in  5.50  gals of wort";
inline constexpr std::string_view kBitternessVerdict = "The beer will be very mildly bitter";
// The finishing hops screen with nothing chosen.
inline constexpr std::string_view kAromaVerdict = "The beer will have little hop flavor, and no hop aroma";

// The report after its dated first line and that line's CR LF.
inline std::string reportAfterHeading() {
  return reportWithoutHops({" ", "Pale Ale", "Recipe for  5.5  gallons of wort", " ",
                            "INGREDIENT         LBS", "Light Extract     6.00",
                            "Starting gravity will be 1.039", "Color in degrees Lovibond will be  2.7"});
}

}  // namespace pale_ale
}  // namespace testsupport
