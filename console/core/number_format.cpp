// Number texts: exact decimal digits of a float, rounding half away from zero, the plain form and templates.
#include "console/core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/core/float_math.h"
#include "console/core/runtime_error.h"

namespace con {

namespace {

// A value's exact decimal digits: value = 0.d1 d2 ... dn x 10^pointPos, with d1 non-zero.
// Zero has no digits. Rounding works on this form, so it is decided on the exact value.
struct Decimal {
  std::string digits;
  int pointPos = 0;  // digits before the decimal point (can be <= 0 or beyond the digits)
  bool negative = false;
  bool isZero() const { return digits.empty(); }
};

void stripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

Decimal fromInteger(std::uint64_t magnitude, bool negative) {
  Decimal d;
  d.negative = negative;
  if (magnitude == 0) return d;
  d.digits = std::to_string(magnitude);
  d.pointPos = static_cast<int>(d.digits.size());
  stripTrailingZeros(d);
  return d;
}

Decimal exactDecimal(int value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(value))
                                           : static_cast<std::uint64_t>(value);
  return fromInteger(magnitude, negative);
}

// A finite float's decimal expansion is finite (at most 112 significant digits, for the smallest subnormals),
// so printed with more digits than that it is exact. The C library prints it, exactly, with the digits in
// "C" form (LC_NUMERIC is never set): std::to_chars would bring its own 100 KiB of tables into the program.
Decimal exactDecimal(float value) {
  constexpr int kAllDigits = 120;
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) return d;
  // value = m x 2^-k with m below 2^24: its digits are those of m x 5^k, fewer than 8 + 0.7 k, so the
  // digits printed can stop there (the C library's time grows with them).
  const int exponent2 = fmath::binaryExponent(value);
  const int k = std::max(0, 24 - exponent2);
  const int wanted = std::min(kAllDigits, exponent2 >= 24 ? 40 : 9 + k * 7 / 10);
  char text[kAllDigits + 16];  // "d.<digits>e-XX"
  const int length = std::snprintf(text, sizeof text, "%.*e", wanted, static_cast<double>(std::fabs(value)));
  const std::string_view digits(text, static_cast<std::size_t>(length));
  const std::size_t e = digits.find('e');
  int exponent = 0;
  const std::string_view exponentText = digits.substr(e + 1);
  std::from_chars(exponentText.data() + (exponentText[0] == '+' ? 1 : 0),
                  exponentText.data() + exponentText.size(), exponent);
  d.digits = std::string(1, digits[0]) + std::string(digits.substr(2, e - 2));
  d.pointPos = exponent + 1;
  stripTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits, rounding the dropped part half away from zero. The digits are exact, so the
// dropped part is at least one half exactly when its first digit is 5 or more.
void roundToDigits(Decimal& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.pointPos;
    }
  }
  stripTrailingZeros(d);
}

void roundToSignificant(Decimal& d, int significant) {
  roundToDigits(d, significant);
}
void roundToDecimals(Decimal& d, int decimals) {
  if (d.isZero()) return;
  roundToDigits(d, d.pointPos + decimals);
}

// The digit at a decimal position: 0 is the first digit left of the point, -1 the first right of it.
char digitAt(const Decimal& d, int place) {
  const int index = d.pointPos - 1 - place;
  if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
  return d.digits[index];
}

std::string exponentText(int exponent) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return buf;
}

// The "-" of a value: a negative zero has none, a negative that rounded to zero keeps it.
std::string signOf(const Decimal& exact) {
  return exact.negative && !exact.isZero() ? "-" : "";
}

std::string plainDigits(Decimal d) {
  roundToSignificant(d, 7);
  if (d.isZero()) return "0";
  const int k = static_cast<int>(d.digits.size());
  const int e = d.pointPos - k;  // the value is D x 10^e
  std::string out;
  if (std::abs(e) <= 7 && d.pointPos <= 7) {
    if (d.pointPos > 0) {
      for (int i = 0; i < d.pointPos; ++i) out += i < k ? d.digits[i] : '0';
      if (k > d.pointPos) out += "." + d.digits.substr(d.pointPos);
    } else {
      out = "." + std::string(-d.pointPos, '0') + d.digits;
    }
  } else {
    out = d.digits.substr(0, 1);
    if (k > 1) out += "." + d.digits.substr(1);
    out += exponentText(d.pointPos - 1);
  }
  return out;
}

std::string plainText(const Decimal& exact) {
  return (exact.negative && !exact.isZero() ? "-" : " ") + plainDigits(exact) + " ";
}

// --- Templates ---

struct Segment {
  enum class Kind { Literal, Number, Text } kind = Kind::Literal;
  std::string literal;
  int integerPositions = 0;
  int decimals = 0;
  bool point = false;
  int width = 0;  // text fields
};

// The widest numeric field, counted in template characters: digit positions and the point.
constexpr int kMaxFieldWidth = 24;

int fieldWidth(const Segment& field) {
  return field.integerPositions + (field.point ? 1 : 0) + field.decimals;
}

std::vector<Segment> parseTemplate(std::string_view t) {
  std::vector<Segment> segments;
  auto literal = [&](char ch) {
    if (segments.empty() || segments.back().kind != Segment::Kind::Literal) segments.push_back({});
    segments.back().literal += ch;
  };
  for (std::size_t i = 0; i < t.size();) {
    if (t[i] == '#') {
      Segment field;
      field.kind = Segment::Kind::Number;
      for (; i < t.size() && t[i] == '#'; ++i) ++field.integerPositions;
      if (i + 1 < t.size() && t[i] == '.' && t[i + 1] == '#') {
        field.point = true;
        for (++i; i < t.size() && t[i] == '#'; ++i) ++field.decimals;
      }
      segments.push_back(field);
    } else if (t[i] == '\\') {
      std::size_t j = i + 1;
      while (j < t.size() && t[j] == ' ') ++j;
      if (j < t.size() && t[j] == '\\') {
        Segment field;
        field.kind = Segment::Kind::Text;
        field.width = static_cast<int>(j - i + 1);
        segments.push_back(field);
        i = j + 1;
      } else {
        literal(t[i++]);
      }
    } else {
      literal(t[i++]);
    }
  }
  return segments;
}

// Scientific form for a number far too wide for its field: as many significant digits as the field has.
std::string scientificInField(Decimal d, const Segment& field) {
  const int significant = std::max(1, field.integerPositions + field.decimals);
  const std::string sign = signOf(d);
  roundToSignificant(d, significant);
  std::string digits = d.digits;
  digits.resize(significant, '0');
  std::string out = sign + digits.substr(0, 1);
  if (significant > 1) out += "." + digits.substr(1);
  return out + exponentText(d.pointPos - 1);
}

std::string numberInField(const Decimal& exact, const Segment& field) {
  Decimal rounded = exact;
  roundToDecimals(rounded, field.decimals);
  const std::string sign = signOf(exact);
  const int integerDigits = rounded.isZero() ? 0 : std::max(0, rounded.pointPos);
  const int needed = integerDigits + static_cast<int>(sign.size());
  const int over = needed - field.integerPositions;
  if (over >= 5) return "%" + scientificInField(exact, field);
  const int positions = std::max(needed, field.integerPositions);
  std::string integerPart;
  for (int place = integerDigits - 1; place >= 0; --place) integerPart += digitAt(rounded, place);
  if (integerDigits == 0 && needed < positions) integerPart = "0";
  integerPart = sign + integerPart;
  std::string out = (over > 0 ? "%" : "") + std::string(positions - integerPart.size(), ' ') + integerPart;
  if (field.point) {
    out += '.';
    for (int place = -1; place >= -field.decimals; --place) out += digitAt(rounded, place);
  }
  return out;
}

// Infinity and NaN have no digits: they take the too-wide form with a word, never garbage.
std::string nonFiniteInField(float value) {
  if (std::isnan(value)) return "%NAN";
  return value < 0 ? "%-INF" : "%INF";
}

std::string textInField(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(width)));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// Formats one value into its field; false when the value is of the wrong kind.
bool formatValue(const UsingValue& value, const Segment& field, std::string& out) {
  if (field.kind == Segment::Kind::Text) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text) return false;
    out += textInField(*text, field.width);
    return true;
  }
  if (const auto* f = std::get_if<float>(&value)) {
    out += std::isfinite(*f) ? numberInField(exactDecimal(*f), field) : nonFiniteInField(*f);
    return true;
  }
  if (const auto* i = std::get_if<int>(&value)) {
    out += numberInField(exactDecimal(*i), field);
    return true;
  }
  return false;
}

}  // namespace

std::string plainNumberText(float value) {
  if (std::isnan(value)) return " NAN ";
  if (std::isinf(value)) return value < 0 ? "-INF " : " INF ";
  return plainText(exactDecimal(value));
}

std::string plainNumberText(int value) {
  const Decimal d = exactDecimal(value);
  if (d.isZero()) return " 0 ";
  std::string digits = d.digits;
  digits.resize(static_cast<std::size_t>(d.pointPos), '0');
  return (d.negative ? "-" : " ") + digits + " ";
}

UsingText formatUsing(std::string_view fieldTemplate, const std::vector<UsingValue>& values) {
  const std::vector<Segment> segments = parseTemplate(fieldTemplate);
  bool anyField = false;
  for (const auto& s : segments) {
    if (s.kind == Segment::Kind::Literal) continue;
    anyField = true;
    if (s.kind == Segment::Kind::Number && fieldWidth(s) > kMaxFieldWidth) {
      return {{}, ErrorNumber::kIllegalFunctionCall};
    }
  }
  if (!anyField) return {{}, ErrorNumber::kIllegalFunctionCall};

  UsingText result;
  std::size_t at = 0;  // the reading position, as a segment index
  auto isLiteral = [&](std::size_t i) { return segments[i].kind == Segment::Kind::Literal; };
  for (const auto& value : values) {
    // Literals up to the next field, going round to the template's start when its end is reached.
    for (;;) {
      if (at == segments.size()) at = 0;
      if (!isLiteral(at)) break;
      result.text += segments[at++].literal;
    }
    if (!formatValue(value, segments[at], result.text)) {
      result.error = ErrorNumber::kTypeMismatch;
      return result;
    }
    ++at;
    // The literals that follow the field, up to the next field or the template's end.
    while (at < segments.size() && isLiteral(at)) result.text += segments[at++].literal;
  }
  return result;
}

std::string dateText(int year, int month, int day) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
  return buf;
}

}  // namespace con
