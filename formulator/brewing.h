// The brewing arithmetic of a recipe: gravity, colour, bitterness, hop flavour and aroma, as pure functions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace formulator {

// Every sum is a 32-bit float added in entry order, each term evaluated left to right as written, so the
// figures agree to the last digit with what the screens and the report show. A wort volume of exactly 0
// makes every per-gallon figure 0 rather than a division by zero.

// One malt of the grain bill: its table values and the pounds used.
struct MaltAddition {
  float gravity = 0;  // specific gravity of one pound in one gallon
  float color = 0;    // degrees Lovibond
  float pounds = 0;
};

struct GrainTotals {
  float points = 0;  // P: gravity points per gallon, sum of (gravity - 1) * pounds / gallons
  float pounds = 0;  // W: total pounds
  float color = 0;   // L: sum of color * pounds / gallons
  float startingGravity() const { return 1.0f + points; }
};

GrainTotals grainTotals(std::span<const MaltAddition> malts, float gallons);

// One boiling hop: its bittering units per ounce, the ounces and the boil minutes.
struct BoilingAddition {
  float bitterness = 0;
  float ounces = 0;
  std::int16_t minutes = 0;
};

// B: bittering units; 60 minutes or more count in full, fewer in proportion.
float bitteringUnits(std::span<const BoilingAddition> hops);
// B / gallons, and the same hops in 5 gallons (B / gallons * 5).
float unitsPerGallon(float units, float gallons);
float unitsInFiveGallons(float units, float gallons);
// The word that goes between "The beer will be " and " bitter".
std::string_view bitternessWord(float units, float gallons);

// One finishing hop: ounces and the minutes of boil left when it goes in.
struct FinishingAddition {
  float ounces = 0;
  std::int16_t minutes = 0;
};

struct HopCharacter {
  float flavor = 0;  // F
  float aroma = 0;   // A
};

HopCharacter hopCharacter(std::span<const FinishingAddition> hops, float gallons);
std::string_view flavorWord(float flavor);
std::string_view aromaWord(float aroma);

}  // namespace formulator
