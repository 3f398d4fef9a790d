// The brewing arithmetic: sums in 32-bit floats in entry order, and the words that describe them.
#include "formulator/brewing.h"

#include <cmath>

#include "console/core/float_math.h"

namespace formulator {

namespace {

// A volume of 0 has no per-gallon figures; callers then show and report 0.
bool noVolume(float gallons) {
  return gallons == 0.0f;
}

}  // namespace

GrainTotals grainTotals(std::span<const MaltAddition> malts, float gallons) {
  GrainTotals totals;
  for (const MaltAddition& malt : malts) {
    totals.pounds += malt.pounds;
    if (noVolume(gallons)) continue;
    totals.points += (malt.gravity - 1.0f) * malt.pounds / gallons;
    totals.color += malt.color * malt.pounds / gallons;
  }
  return totals;
}

float bitteringUnits(std::span<const BoilingAddition> hops) {
  float units = 0;
  for (const BoilingAddition& hop : hops) {
    if (hop.minutes >= 60) {
      units += hop.bitterness * hop.ounces;
    } else {
      units += hop.bitterness * hop.ounces * static_cast<float>(hop.minutes) / 60.0f;
    }
  }
  return units;
}

float unitsPerGallon(float units, float gallons) {
  return noVolume(gallons) ? 0.0f : units / gallons;
}

float unitsInFiveGallons(float units, float gallons) {
  return noVolume(gallons) ? 0.0f : units / gallons * 5.0f;
}

std::string_view bitternessWord(float units, float gallons) {
  // Nearest whole number with halves to even; compared as a float so sums beyond the 16-bit range (or NaN)
  // need no integer conversion: above it reads "extremely", below it and NaN "very mildly".
  const float v = con::fmath::nearestEven(unitsInFiveGallons(units, gallons));
  if (!(v >= 6.0f)) return "very mildly";
  if (v <= 8.0f) return "mildly";
  if (v <= 11.0f) return "mild-medium";
  if (v <= 14.0f) return "medium";
  if (v <= 18.0f) return "very";
  return "extremely";
}

HopCharacter hopCharacter(std::span<const FinishingAddition> hops, float gallons) {
  HopCharacter sums;
  if (noVolume(gallons)) return sums;
  for (const FinishingAddition& hop : hops) {
    const int m = hop.minutes;
    if (m > 30) continue;
    if (m >= 15) {
      sums.flavor += static_cast<float>(30 - m) / 15.0f * hop.ounces / gallons;
    } else {
      sums.flavor += static_cast<float>(m) / 15.0f * hop.ounces / gallons;
      sums.aroma += static_cast<float>(15 - m) / 15.0f * hop.ounces / gallons;
    }
  }
  return sums;
}

std::string_view flavorWord(float flavor) {
  const float x = con::fmath::floor(flavor * 500.0f);
  if (!(x >= 0.0f)) return "";
  if (x <= 15.0f) return "little hop flavor";
  if (x <= 33.0f) return "mild hop flavor";
  if (x <= 50.0f) return "good hop flavor";
  return "strong hop flavor";
}

std::string_view aromaWord(float aroma) {
  const float x = con::fmath::floor(aroma * 500.0f);
  if (!(x >= 0.0f)) return "";
  if (x <= 8.0f) return "no hop aroma";
  if (x <= 15.0f) return "mild hop aroma";
  if (x <= 23.0f) return "good hop aroma";
  return "strong hop aroma";
}

}  // namespace formulator
