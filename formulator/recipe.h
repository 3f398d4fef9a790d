// The recipe of one pass as a value: the volume, the beer's name and what each ingredient screen made, and
// the figures that follow from them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formulator/brewing.h"

namespace formulator {

// A malt of the grain bill with its table values and the pounds the user chose (0 and negative included).
struct RecipeMalt {
  std::string name;
  float gravity = 0;  // specific gravity of one pound in one gallon
  float color = 0;    // degrees Lovibond
  float pounds = 0;
};

// A boiling or finishing hop with the ounces and minutes the user chose. A finishing hop carries the
// bittering units of the boiling hop of the same name, or 0 where hop.dat has none (they count in no figure).
struct RecipeHop {
  std::string name;
  float bitterness = 0;
  float ounces = 0;
  std::int16_t minutes = 0;
};

// What the grain bill screen makes: the malts 1 to n - 1 and the volume its last entry leaves.
struct GrainBillMade {
  float batchGallons = 0;
  std::vector<RecipeMalt> malts;
};

// A day of the calendar, as the recipe keeps it; each file writes it in its own form.
struct RecipeDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// A section is there once its screen has ended; the report and its copies hold the sections there are.
struct Recipe {
  float batchGallons = 0;
  std::string beerName;   // code page 437, as typed
  RecipeDate designedOn;  // the day the grain section was written
  std::optional<std::vector<RecipeMalt>> malts;
  std::optional<std::vector<RecipeHop>> boilingHops;
  std::optional<std::vector<RecipeHop>> finishingHops;
};

// The figures of a list of ingredients in a volume, as the screens show them while the user works.
GrainTotals grainTotals(const std::vector<RecipeMalt>& malts, float gallons);
float bitteringUnits(const std::vector<RecipeHop>& hops);
HopCharacter hopCharacter(const std::vector<RecipeHop>& hops, float gallons);

}  // namespace formulator
