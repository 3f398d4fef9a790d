// The recipe report "recipe.prn": its lines, the three writers that build it and the copy to the printer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace formulator {

inline constexpr const char* kReportFileName = "recipe.prn";

// A malt of the grain bill as the report lists it.
struct ReportMalt {
  std::string_view name;
  float pounds = 0;
};

// A boiling or finishing hop as the report lists it.
struct ReportHop {
  std::string_view name;
  float ounces = 0;
  std::int16_t minutes = 0;
};

// The lines of each section, without line ends. Entries of 0 or less are left out.
std::vector<std::string> grainSectionLines(std::string_view today, std::string_view beerName,
                                           float batchGallons, std::span<const ReportMalt> malts,
                                           float startingGravity, float color);
std::vector<std::string> boilingSectionLines(std::span<const ReportHop> hops, float units, float batchGallons,
                                             std::string_view bitternessWord);
std::vector<std::string> finishingSectionLines(std::span<const ReportHop> hops, std::string_view flavor,
                                               std::string_view aroma);

// Creates the report anew (an existing one is emptied) with the heading and the malt section.
void writeGrainSection(con::Console& console, std::string_view beerName, float batchGallons,
                       std::span<const ReportMalt> malts, float startingGravity, float color);
// Append the hop sections to the report.
void appendBoilingSection(con::Console& console, std::span<const ReportHop> hops, float units,
                          float batchGallons, std::string_view bitternessWord);
void appendFinishingSection(con::Console& console, std::span<const ReportHop> hops, std::string_view flavor,
                            std::string_view aroma);

// Asks on row 23 whether to print; an answer beginning with "Y" or "y" copies the report's lines to the
// printer, each with a line end, and then one form feed.
void offerPrintout(con::Console& console);

}  // namespace formulator
