// The BeerXML form of a recipe: the conversions to BeerXML's units and kinds, and the document itself.
#include "formulator/beer_xml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <vector>

#include "console/core/cp437.h"
#include "console/core/float_math.h"
#include "formulator/verdicts.h"

namespace formulator {

namespace {

constexpr int kDefaultBoilMinutes = 60;
constexpr const char* kNoName = "Unnamed beer (no name was given)";
// The form the alpha acids of hop.dat are taken for, written with every hop.
constexpr const char* kHopForm = "Pellet";

// The document's text straight into a string: no stream, so writing it sets up no locale.
class StringWriter : public pugi::xml_writer {
 public:
  explicit StringWriter(std::string& text) : text_(text) {}
  void write(const void* data, std::size_t size) override {
    text_.append(static_cast<const char*>(data), size);
  }

 private:
  std::string& text_;
};

// A number as BeerXML reads it: plain decimal digits, at most `places` after the point, trailing zeros
// dropped. A figure that is not finite (a sum past the float's range) is written as 0. Printed by the C
// library, exact and in "C" form (LC_NUMERIC is never set), rather than std::to_chars and its tables.
std::string decimal(double value, int places) {
  if (!std::isfinite(value)) value = 0;
  std::array<char, 400> buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", places, value);
  std::string text(buffer.data(), length > 0 && static_cast<std::size_t>(length) < buffer.size()
                                      ? static_cast<std::size_t>(length)
                                      : 0);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  if (text.empty() || text == "-0") text = "0";
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool mentions(const std::string& name, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view word) { return name.find(word) != std::string::npos; });
}

void add(pugi::xml_node parent, const char* element, const std::string& text) {
  parent.append_child(element).text().set(text.c_str());
}

void addVersion(pugi::xml_node record) {
  add(record, "VERSION", "1");
}

std::string litres(float gallons) {
  return decimal(std::max(0.0, gallons * kLitresPerGallon), 4);
}

std::string kilograms(float amount, double perUnit) {
  return decimal(amount * perUnit, 8);
}

std::string utf8(std::string_view cp437) {
  return con::cp437ToUtf8(cp437);
}

// What the document leaves out or changes, for the notes.
struct Adjustments {
  std::vector<std::string> lines;
  void leftOut(std::string_view name, float amount, std::string_view unit) {
    lines.push_back("Left out: " + utf8(name) + " at " + decimal(amount, 2) + " " + std::string(unit) + ".");
  }
};

void addFermentables(pugi::xml_node recipe, const Recipe& from, Adjustments& notes) {
  pugi::xml_node list = recipe.append_child("FERMENTABLES");
  if (!from.malts) return;
  for (const RecipeMalt& malt : *from.malts) {
    if (malt.pounds < 0) notes.leftOut(malt.name, malt.pounds, "lb");
    if (!(malt.pounds > 0)) continue;
    pugi::xml_node entry = list.append_child("FERMENTABLE");
    add(entry, "NAME", utf8(malt.name));
    addVersion(entry);
    const std::string_view type = fermentableType(malt.name);
    add(entry, "TYPE", std::string(type));
    add(entry, "AMOUNT", kilograms(malt.pounds, kKilogramsPerPound));
    add(entry, "YIELD", decimal(yieldPercent(malt.gravity), 2));
    add(entry, "COLOR", decimal(malt.color, 1));
    add(entry, "ADD_AFTER_BOIL", "FALSE");
    // The formulator counts a grain's full extract, as a mash at full efficiency would give it; importers
    // that tell steeped from mashed grains read this to count it the same way.
    add(entry, "IS_MASHED", type == "Grain" || type == "Adjunct" ? "TRUE" : "FALSE");
  }
}

void addHop(pugi::xml_node list, const RecipeHop& hop, bool finishing, Adjustments& notes) {
  if (hop.ounces < 0) notes.leftOut(hop.name, hop.ounces, "oz");
  if (!(hop.ounces > 0)) return;
  if (hop.minutes < 0) {
    notes.lines.push_back(utf8(hop.name) + ": " + std::to_string(hop.minutes) + " minutes, written as 0.");
  }
  const int minutes = std::max<int>(hop.minutes, 0);
  pugi::xml_node entry = list.append_child("HOP");
  add(entry, "NAME", utf8(hop.name));
  addVersion(entry);
  add(entry, "ALPHA", decimal(hop.bitterness, 2));
  add(entry, "AMOUNT", kilograms(hop.ounces, kKilogramsPerOunce));
  // A finishing hop that goes in when the boil ends is an aroma addition.
  add(entry, "USE", finishing && minutes == 0 ? "Aroma" : "Boil");
  add(entry, "TIME", std::to_string(minutes));
  add(entry, "FORM", kHopForm);
}

void addHops(pugi::xml_node recipe, const Recipe& from, Adjustments& notes) {
  pugi::xml_node list = recipe.append_child("HOPS");
  if (from.boilingHops) {
    for (const RecipeHop& hop : *from.boilingHops) addHop(list, hop, false, notes);
  }
  if (from.finishingHops) {
    for (const RecipeHop& hop : *from.finishingHops) addHop(list, hop, true, notes);
  }
}

// The longest time of a hop in the lists, or a full hour when no hop has one.
int boilMinutes(const Recipe& recipe) {
  int longest = 0;
  for (const auto* hops : {&recipe.boilingHops, &recipe.finishingHops}) {
    if (!*hops) continue;
    for (const RecipeHop& hop : **hops) {
      if (hop.ounces > 0) longest = std::max<int>(longest, hop.minutes);
    }
  }
  return longest > 0 ? longest : kDefaultBoilMinutes;
}

// The formulator picks no style: a record every importer accepts, with ranges that rule nothing out.
void addStyle(pugi::xml_node recipe) {
  pugi::xml_node style = recipe.append_child("STYLE");
  add(style, "NAME", "No style chosen");
  addVersion(style);
  add(style, "CATEGORY", "None");
  add(style, "CATEGORY_NUMBER", "0");
  add(style, "STYLE_LETTER", "-");
  add(style, "STYLE_GUIDE", "None");
  add(style, "TYPE", "Ale");
  add(style, "OG_MIN", "1.000");
  add(style, "OG_MAX", "1.200");
  add(style, "FG_MIN", "0.990");
  add(style, "FG_MAX", "1.100");
  add(style, "IBU_MIN", "0");
  add(style, "IBU_MAX", "200");
  add(style, "COLOR_MIN", "0");
  add(style, "COLOR_MAX", "100");
  add(style, "NOTES", "The formulator chooses no style; every range is left open.");
}

// The formulator knows the wort volume and nothing of the kettle: no boil-off, no losses, nothing topped up.
void addEquipment(pugi::xml_node recipe, const Recipe& from, int boilTime) {
  pugi::xml_node equipment = recipe.append_child("EQUIPMENT");
  add(equipment, "NAME", "Wort volume only");
  addVersion(equipment);
  add(equipment, "BOIL_SIZE", litres(from.batchGallons));
  add(equipment, "BATCH_SIZE", litres(from.batchGallons));
  add(equipment, "TOP_UP_WATER", "0");
  add(equipment, "TRUB_CHILLER_LOSS", "0");
  add(equipment, "EVAP_RATE", "0");
  add(equipment, "BOIL_TIME", std::to_string(boilTime));
  add(equipment, "CALC_BOIL_VOLUME", "FALSE");
  add(equipment, "LAUTER_DEADSPACE", "0");
  add(equipment, "TOP_UP_KETTLE", "0");
  add(equipment, "HOP_UTILIZATION", "100");
  add(equipment, "NOTES", "The batch and boil size are the wort volume; no boil-off or losses are counted.");
}

// BeerXML requires a mash record; the formulator plans no mash, so the record says what a brewer of this
// kind of recipe does instead.
void addMash(pugi::xml_node recipe, std::string_view type) {
  pugi::xml_node mash = recipe.append_child("MASH");
  if (type == kAllGrain) {
    add(mash, "NAME", "Mash not planned (all grain)");
  } else if (type == kPartialMash) {
    add(mash, "NAME", "Mash not planned (partial mash)");
  } else {
    add(mash, "NAME", "No mash (extract brew)");
  }
  addVersion(mash);
  add(mash, "GRAIN_TEMP", "20");
  mash.append_child("MASH_STEPS");
  if (type == kAllGrain) {
    add(mash, "NOTES", "Every malt must be mashed; the formulator plans no mash steps, so add your own.");
  } else if (type == kPartialMash) {
    add(mash, "NOTES",
        "The base malts must be mashed, the extract is added to the boil; the formulator plans no mash "
        "steps, so add your own.");
  } else {
    add(mash, "NOTES", "No mash is needed: the extract goes into the boil, and any grains are only steeped.");
  }
}

// The day in ISO 8601 order, which importers parse.
std::string isoDate(const RecipeDate& date) {
  std::array<char, 40> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer.data();
}

// A figure as recipe.prn prints it, without the field's leading blanks.
std::string shown(std::string_view fieldTemplate, float value) {
  std::string text = formattedByTemplate(fieldTemplate, {value});
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The formulator's figures under the names of what they measure, beside the estimates importers use.
std::string notesText(const Recipe& recipe, const Adjustments& adjustments) {
  std::vector<std::string> lines = {
      "Designed in the formulator, which assumes that every ingredient gives its full extract, grains that "
      "are only steeped included (efficiency 100 %)."};
  if (recipe.batchGallons < 0) {
    lines.push_back("The wort volume was " + decimal(recipe.batchGallons, 2) + " gallons, written as 0.");
  }
  if (recipe.malts) {
    const GrainTotals totals = grainTotals(*recipe.malts, recipe.batchGallons);
    lines.push_back("Original gravity at full extract: " + shown("#.###", totals.startingGravity()) + ".");
    lines.push_back(
        "Malt color units (degrees Lovibond times pounds per gallon): " + shown("###.#", totals.color) +
        "; the beer's color by Morey's formula: " + decimal(colorSrm(totals.color), 1) + " SRM.");
  }
  if (recipe.boilingHops) {
    const float units = bitteringUnits(*recipe.boilingHops);
    lines.push_back("Home bittering units (alpha acid times ounces, weighted by boil minutes over 60): " +
                    shown("###.#", units) + ", or " +
                    shown("###.#", unitsInFiveGallons(units, recipe.batchGallons)) +
                    " in 5 gallons; an amount of hops, not IBU.");
    lines.push_back("Bitterness by Tinseth's formula: " + decimal(tinsethIbu(recipe), 0) + " IBU.");
    lines.push_back("The beer will be " + std::string(bitternessWord(units, recipe.batchGallons)) +
                    " bitter.");
  }
  if (recipe.boilingHops || recipe.finishingHops) {
    lines.push_back("Alpha acids are taken as those of pellet hops.");
  }
  if (recipe.finishingHops) lines.push_back(finishingVerdictLine(recipe));
  lines.insert(lines.end(), adjustments.lines.begin(), adjustments.lines.end());
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

std::string_view fermentableType(std::string_view maltName) {
  const std::string name = lowered(maltName);
  if (mentions(name, {"dry malt", "dry extract", "dme", "spray"})) return "Dry Extract";
  if (mentions(name, {"sugar", "honey", "molasses", "dextrose", "sucrose", "candi", "treacle"}))
    return "Sugar";
  if (mentions(name, {"extract", "syrup", "lme"})) return "Extract";
  if (mentions(name, {"flaked", "maize", "corn", "rice", "torrified", "oats"})) return "Adjunct";
  return "Grain";
}

bool mustBeMashed(std::string_view maltName) {
  const std::string_view type = fermentableType(maltName);
  if (type == "Adjunct") return true;
  if (type != "Grain") return false;
  const std::string name = lowered(maltName);
  // Crystal, caramel, roasted and dextrin malts give their sugar by steeping.
  if (mentions(name, {"crystal", "caramel", "cara", "chocolate", "black", "roast", "dextrin", "special b"}))
    return false;
  return mentions(
      name, {"pale",   "pils",    "lager",   "2-row",    "6-row",      "two-row", "six-row",        "vienna",
             "munich", "wheat",   "rye",     "oat",      "mild",       "maris",   "golden promise", "amber",
             "brown",  "biscuit", "victory", "aromatic", "melanoidin", "smoked",  "rauch",          "base"});
}

std::string_view recipeType(const std::vector<RecipeMalt>& malts) {
  bool extract = false, mashed = false;
  for (const RecipeMalt& malt : malts) {
    if (!(malt.pounds > 0)) continue;  // left out of the document
    const std::string_view type = fermentableType(malt.name);
    if (type == "Extract" || type == "Dry Extract") extract = true;
    if (mustBeMashed(malt.name)) mashed = true;
  }
  if (!mashed) return kExtract;
  return extract ? kPartialMash : kAllGrain;
}

double yieldPercent(float gravity) {
  return (static_cast<double>(gravity) - 1.0) * 1000.0 / kSucrosePoints * 100.0;
}

double tinsethIbu(const Recipe& recipe) {
  if (!(recipe.batchGallons > 0)) return 0;
  const double gravity =
      recipe.malts ? static_cast<double>(grainTotals(*recipe.malts, recipe.batchGallons).startingGravity())
                   : 1.0;
  const double bigness = 1.65 * con::fmath::power(0.000125, gravity - 1.0);
  double ibu = 0;
  for (const auto* hops : {&recipe.boilingHops, &recipe.finishingHops}) {
    if (!*hops) continue;
    for (const RecipeHop& hop : **hops) {
      if (!(hop.ounces > 0) || hop.minutes <= 0) continue;
      const double boilFactor = (1.0 - con::fmath::exponential(-0.04 * hop.minutes)) / 4.15;
      // Milligrams of alpha acid per litre: percent / 100 * ounces * 7490 / gallons.
      ibu += bigness * boilFactor * hop.bitterness / 100.0 * hop.ounces * 7490.0 / recipe.batchGallons;
    }
  }
  return std::isfinite(ibu) ? ibu : 0;
}

double colorSrm(float maltColorUnits) {
  if (!(maltColorUnits > 0)) return 0;
  return 1.4922 * con::fmath::power(static_cast<double>(maltColorUnits), 0.6859);
}

void appendRecipe(pugi::xml_node& recipes, const Recipe& recipe) {
  pugi::xml_node entry = recipes.append_child("RECIPE");
  Adjustments adjustments;
  const int boilTime = boilMinutes(recipe);
  add(entry, "NAME", recipe.beerName.empty() ? kNoName : utf8(recipe.beerName));
  addVersion(entry);
  const std::string_view type = recipe.malts ? recipeType(*recipe.malts) : kExtract;
  add(entry, "TYPE", std::string(type));
  addStyle(entry);
  addEquipment(entry, recipe, boilTime);
  add(entry, "BREWER", "Not recorded");
  add(entry, "BATCH_SIZE", litres(recipe.batchGallons));
  add(entry, "BOIL_SIZE", litres(recipe.batchGallons));
  add(entry, "BOIL_TIME", std::to_string(boilTime));
  add(entry, "EFFICIENCY", "100");
  addHops(entry, recipe, adjustments);
  addFermentables(entry, recipe, adjustments);
  entry.append_child("MISCS");
  entry.append_child("YEASTS");
  entry.append_child("WATERS");
  addMash(entry, type);
  add(entry, "NOTES", notesText(recipe, adjustments));
  add(entry, "DATE", isoDate(recipe.designedOn));
  if (recipe.malts) {
    const GrainTotals totals = grainTotals(*recipe.malts, recipe.batchGallons);
    add(entry, "EST_OG", decimal(totals.startingGravity(), 3));
    add(entry, "EST_COLOR", decimal(colorSrm(totals.color), 1));
  }
  if (recipe.boilingHops || recipe.finishingHops) {
    add(entry, "IBU", decimal(tinsethIbu(recipe), 1));
    add(entry, "IBU_METHOD", "Tinseth");
  }
}

pugi::xml_node startDocument(pugi::xml_document& document) {
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  return document.append_child("RECIPES");
}

std::string documentText(const pugi::xml_document& document) {
  std::string text;
  StringWriter writer(text);
  document.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  return text;
}

std::string beerXml(const Recipe& recipe) {
  pugi::xml_document document;
  pugi::xml_node recipes = startDocument(document);
  appendRecipe(recipes, recipe);
  return documentText(document);
}

}  // namespace formulator
