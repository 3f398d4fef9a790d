// The library document: the standard RECIPE of each recipe with the formulator's own record, written and
// read back.
#include "formulator/recipe_library.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <pugixml.hpp>
#include <unordered_map>

#include "console/core/cp437.h"
#include "formulator/beer_xml.h"

namespace formulator {

namespace {

constexpr const char* kRecord = "KAVROLIN_RECIPE";
constexpr const char* kRecordFormat = "1";

// Code page 437 as Unicode for the own record: as the screen shows it, except code 0, which the screen
// shows as a space like code 32; here it is U+2400 (the symbol for NUL), so every code has its own character
// and the way back is exact.
constexpr char32_t kNulSymbol = 0x2400;

char32_t recordGlyph(unsigned char code) {
  return code == 0 ? kNulSymbol : con::cp437ToUnicode(code);
}

std::string recordText(std::string_view cp437) {
  std::string out;
  for (char ch : cp437) con::appendUtf8(out, recordGlyph(static_cast<unsigned char>(ch)));
  return out;
}

// The next code point of well-formed UTF-8 at `at`, moving past it; nothing for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int more = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if (lead >= 0xC2 && lead < 0xE0) {
    more = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    more = 2, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    more = 3, cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + static_cast<std::size_t>(more) >= text.size() && more > 0) return std::nullopt;
  for (int i = 1; i <= more; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF) return std::nullopt;
  at += static_cast<std::size_t>(more) + 1;
  return cp;
}

// A name of the record back in code page 437, or nothing when a character is not one of its glyphs.
std::optional<std::string> cp437Text(std::string_view utf8) {
  // Never destroyed: a library read on a thread of its own may still be at work while the program exits.
  static const std::unordered_map<char32_t, char>& codes = *[] {
    auto* map = new std::unordered_map<char32_t, char>;
    for (int code = 255; code >= 0; --code) {
      (*map)[recordGlyph(static_cast<unsigned char>(code))] = static_cast<char>(code);
    }
    return map;
  }();
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> cp = nextCodePoint(utf8, at);
    if (!cp) return std::nullopt;
    const auto found = codes.find(*cp);
    if (found == codes.end()) return std::nullopt;
    out += found->second;
  }
  return out;
}

// A float's exact value: nine significant digits name one float alone, and strtof gives it back.
std::string floatText(float value) {
  std::array<char, 48> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.9g", static_cast<double>(value));
  return buffer.data();
}

std::optional<float> floatOf(const std::string& text) {
  if (text.empty() || text.front() == ' ' || text.front() == '\t' || text.front() == '\n')
    return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  // A float past the range is refused; one below it (a subnormal, which strtof flags too) is exact.
  if (end != text.c_str() + text.size() || (errno == ERANGE && std::isinf(value))) return std::nullopt;
  return value;
}

std::optional<long> wholeOf(const std::string& text, long least, long most) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::size_t at = text[0] == '-' ? 1 : 0;
  if (at == text.size()) return std::nullopt;
  long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    value = value * 10 + (text[at] - '0');
  }
  if (text[0] == '-') value = -value;
  if (value < least || value > most) return std::nullopt;
  return value;
}

// A text of the file as a fault quotes it: control bytes as \xHH and at most 40 bytes, so nothing from the
// file reaches a terminal raw.
std::string quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 32 || byte == 127) {
      std::array<char, 8> hex{};
      std::snprintf(hex.data(), hex.size(), "\\x%02X", byte);
      out += hex.data();
    } else {
      out += text[i];
    }
  }
  return out + (text.size() > kLongest ? "...\"" : "\"");
}

std::string dateTextOf(const RecipeDate& date) {
  std::array<char, 40> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%04d-%02d-%02d", date.year, date.month, date.day);
  return buffer.data();
}

void add(pugi::xml_node parent, const char* element, const std::string& text) {
  parent.append_child(element).text().set(text.c_str());
}

// The screens hand back every entry of the table, most of them at 0; an entry of 0 adds exactly nothing to
// any figure (a sum of floats plus 0 is the same sum), so the record leaves it out, unless the volume is 0 or
// not finite or the entry's factor is not finite, where 0 times it or over it is not 0.
bool addsNothing(float amount, float factor, float gallons) {
  return amount == 0 && gallons != 0 && std::isfinite(gallons) && std::isfinite(factor);
}

void addRecord(pugi::xml_node recipe, const Recipe& from) {
  pugi::xml_node record = recipe.append_child(kRecord);
  add(record, "FORMAT", kRecordFormat);
  add(record, "NAME", recordText(from.beerName));
  add(record, "DESIGNED", dateTextOf(from.designedOn));
  add(record, "GALLONS", floatText(from.batchGallons));
  if (from.malts) {
    pugi::xml_node bill = record.append_child("GRAIN_BILL");
    for (const RecipeMalt& malt : *from.malts) {
      if (addsNothing(malt.pounds, malt.gravity, from.batchGallons) && std::isfinite(malt.color)) continue;
      pugi::xml_node entry = bill.append_child("MALT");
      add(entry, "NAME", recordText(malt.name));
      add(entry, "GRAVITY", floatText(malt.gravity));
      add(entry, "COLOR", floatText(malt.color));
      add(entry, "POUNDS", floatText(malt.pounds));
    }
  }
  const auto addHops = [&](const char* list, const char* item, const std::vector<RecipeHop>& hops) {
    pugi::xml_node node = record.append_child(list);
    for (const RecipeHop& hop : hops) {
      if (addsNothing(hop.ounces, hop.bitterness, from.batchGallons)) continue;
      pugi::xml_node entry = node.append_child(item);
      add(entry, "NAME", recordText(hop.name));
      add(entry, "BITTERNESS", floatText(hop.bitterness));
      add(entry, "OUNCES", floatText(hop.ounces));
      add(entry, "MINUTES", std::to_string(hop.minutes));
    }
  };
  if (from.boilingHops) addHops("BOILING_HOPS", "BOILING_HOP", *from.boilingHops);
  if (from.finishingHops) addHops("FINISHING_HOPS", "FINISHING_HOP", *from.finishingHops);
}

// Reading one record back; the first fault met is kept and every later read gives a default.
class RecordReader {
 public:
  std::string fault;

  // The text of the one child `name` of `parent`.
  std::optional<std::string> text(pugi::xml_node parent, const char* name) {
    const pugi::xml_node child = parent.child(name);
    if (!child) return missing(parent, name);
    if (child.next_sibling(name)) return wrong(std::string(name) + " is given twice");
    for (pugi::xml_node inner = child.first_child(); inner; inner = inner.next_sibling()) {
      if (inner.type() == pugi::node_element) return wrong(std::string(name) + " holds elements");
    }
    return std::string(child.text().get());
  }
  std::string name(pugi::xml_node parent, const char* element) {
    const std::optional<std::string> raw = text(parent, element);
    if (!raw) return {};
    std::optional<std::string> back = cp437Text(*raw);
    if (!back) wrong(std::string(element) + " " + quoted(*raw) + " has a character outside code page 437");
    return back.value_or("");
  }
  float number(pugi::xml_node parent, const char* element) {
    const std::optional<std::string> raw = text(parent, element);
    if (!raw) return 0;
    const std::optional<float> value = floatOf(*raw);
    if (!value) wrong(std::string(element) + " " + quoted(*raw) + " is not a number");
    return value.value_or(0);
  }
  std::int16_t minutes(pugi::xml_node parent) {
    const std::optional<std::string> raw = text(parent, "MINUTES");
    if (!raw) return 0;
    const std::optional<long> value =
        wholeOf(*raw, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    if (!value) wrong("MINUTES " + quoted(*raw) + " is not a whole number from -32768 to 32767");
    return static_cast<std::int16_t>(value.value_or(0));
  }
  RecipeDate date(pugi::xml_node parent) {
    const std::optional<std::string> raw = text(parent, "DESIGNED");
    if (!raw) return {};
    const std::string& t = *raw;
    const bool shaped = t.size() == 10 && t[4] == '-' && t[7] == '-';
    const std::optional<long> year = shaped ? wholeOf(t.substr(0, 4), 0, 9999) : std::nullopt;
    const std::optional<long> month = shaped ? wholeOf(t.substr(5, 2), 1, 12) : std::nullopt;
    const std::optional<long> day = shaped ? wholeOf(t.substr(8, 2), 1, 31) : std::nullopt;
    if (!year || !month || !day) {
      wrong("DESIGNED " + quoted(t) + " is not a date written YYYY-MM-DD");
      return {};
    }
    return {static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)};
  }
  std::optional<std::string> wrong(std::string what) {
    if (fault.empty()) fault = std::move(what);
    return std::nullopt;
  }

 private:
  std::optional<std::string> missing(pugi::xml_node parent, const char* name) {
    return wrong(std::string(parent.name()) + " has no " + name);
  }
};

std::vector<RecipeHop> readHops(RecordReader& reader, pugi::xml_node list, const char* item) {
  std::vector<RecipeHop> hops;
  for (pugi::xml_node entry = list.child(item); entry; entry = entry.next_sibling(item)) {
    RecipeHop hop;
    hop.name = reader.name(entry, "NAME");
    hop.bitterness = reader.number(entry, "BITTERNESS");
    hop.ounces = reader.number(entry, "OUNCES");
    hop.minutes = reader.minutes(entry);
    hops.push_back(std::move(hop));
  }
  return hops;
}

// The recipe of a RECIPE's own record, or the fault that keeps it from being taken back.
Recipe readRecord(RecordReader& reader, pugi::xml_node recipe) {
  Recipe back;
  const pugi::xml_node record = recipe.child(kRecord);
  if (!record) {
    reader.wrong(std::string("it has no ") + kRecord + " record (it was not written by this program)");
    return back;
  }
  if (const std::optional<std::string> format = reader.text(record, "FORMAT");
      format && *format != kRecordFormat) {
    reader.wrong("its record is of format " + quoted(*format) + ", which this version does not read");
    return back;
  }
  back.beerName = reader.name(record, "NAME");
  back.designedOn = reader.date(record);
  back.batchGallons = reader.number(record, "GALLONS");
  const pugi::xml_node bill = record.child("GRAIN_BILL");
  const pugi::xml_node boiling = record.child("BOILING_HOPS");
  const pugi::xml_node finishing = record.child("FINISHING_HOPS");
  if (!bill) reader.wrong("its record has no GRAIN_BILL");
  if (finishing && !boiling) reader.wrong("its record has FINISHING_HOPS without BOILING_HOPS");
  if (bill) {
    std::vector<RecipeMalt> malts;
    for (pugi::xml_node entry = bill.child("MALT"); entry; entry = entry.next_sibling("MALT")) {
      RecipeMalt malt;
      malt.name = reader.name(entry, "NAME");
      malt.gravity = reader.number(entry, "GRAVITY");
      malt.color = reader.number(entry, "COLOR");
      malt.pounds = reader.number(entry, "POUNDS");
      malts.push_back(std::move(malt));
    }
    back.malts = std::move(malts);
  }
  if (boiling) back.boilingHops = readHops(reader, boiling, "BOILING_HOP");
  if (finishing) back.finishingHops = readHops(reader, finishing, "FINISHING_HOP");
  return back;
}

}  // namespace

std::string libraryXml(const std::vector<Recipe>& recipes) {
  pugi::xml_document document;
  pugi::xml_node list = startDocument(document);
  for (const Recipe& recipe : recipes) {
    appendRecipe(list, recipe);
    addRecord(list.last_child(), recipe);
  }
  return documentText(document);
}

namespace {

// Whitespace that is an element's whole text is kept: a name of blanks is a name.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

LibraryRead readParsed(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                       const std::function<bool()>& stopped) {
  LibraryRead read;
  if (!parsed) {
    read.fault = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                 std::to_string(parsed.offset) + ")";
    return read;
  }
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "RECIPES") {
    read.fault = "not a BeerXML library (its root element is " +
                 (root ? quoted(root.name()) : std::string("missing")) + ", not RECIPES)";
    return read;
  }
  std::size_t number = 0;
  for (pugi::xml_node recipe = root.first_child(); recipe; recipe = recipe.next_sibling()) {
    if (recipe.type() != pugi::node_element) continue;
    if (stopped && stopped()) {
      read.fault = "stopped";
      read.recipes.clear();
      return read;
    }
    ++number;
    if (std::string_view(recipe.name()) != "RECIPE") {
      read.fault = "not a BeerXML library (RECIPES holds " + quoted(recipe.name()) + ", not only RECIPE)";
      read.recipes.clear();
      return read;
    }
    RecordReader reader;
    Recipe back = readRecord(reader, recipe);
    if (!reader.fault.empty()) {
      read.fault = "recipe " + std::to_string(number) + " cannot be taken back: " + reader.fault;
      read.recipes.clear();
      return read;
    }
    read.recipes.push_back(std::move(back));
  }
  return read;
}

}  // namespace

LibraryRead readLibrary(std::string_view text) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  return readParsed(document, parsed, {});
}

LibraryRead readLibrary(std::string&& text, const std::function<bool()>& stopped) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed =
      document.load_buffer_inplace(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
  return readParsed(document, parsed, stopped);
}

}  // namespace formulator
