// The recipe library "recipes.xml": every recipe designed in the folder, oldest first, as one BeerXML 1.0
// document another brewing program imports in one step. Beside each RECIPE's standard elements (the same as
// recipe.xml's) is a record of the formulator's own, KAVROLIN_RECIPE, that gives the recipe back exactly:
// names in code page 437, every float's exact value, the volume and the date. Importers skip it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formulator/recipe.h"

namespace formulator {

inline constexpr const char* kLibraryFileName = "recipes.xml";
// The largest library read; a larger file is refused, never overwritten.
inline constexpr std::size_t kLargestLibrary = std::size_t{64} << 20;
inline constexpr const char* kLargestLibraryText = "64 MiB";

// The library's document for `recipes` in their order.
std::string libraryXml(const std::vector<Recipe>& recipes);

// The recipes of a library document, or what is wrong with it (`fault`, empty when it was read): not
// well-formed XML, not a BeerXML RECIPES document, or a RECIPE whose own record is missing or cannot be
// taken back exactly.
struct LibraryRead {
  std::vector<Recipe> recipes;
  std::string fault;
};
LibraryRead readLibrary(std::string_view document);
// The same, parsing the bytes where they are (no copy of a large library). `stopped`, asked between
// recipes, gives up the read (fault "stopped") once nobody wants it.
LibraryRead readLibrary(std::string&& document, const std::function<bool()>& stopped = {});

}  // namespace formulator
