// The brewing arithmetic: sums, the volume-0 rule and the three word scales, as tables of cases.
#include "formulator/brewing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using formulator::BoilingAddition;
using formulator::FinishingAddition;
using formulator::MaltAddition;

// Infinity and NaN reach the word scales when a sum is divided by a tiny volume, so they appear as
// inputs in the tables below.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Brewing, GrainTotals) {
  struct Case {
    const char* what;
    std::vector<MaltAddition> malts;
    float gallons;
    float points, pounds, color;
  };
  // The expected values are float expressions in the same form as the sums: gravity above 1, times
  // pounds, divided by gallons. Only a volume of exactly 0 is special and zeroes the per-gallon
  // figures; -2 gallons still divides, so 0.5 * 1 / -2 = -0.25 points and 10 * 1 / -2 = -5 colour.
  const std::vector<Case> cases = {
      {"nothing", {}, 5.5f, 0, 0, 0},
      {"all pounds 0", {{1.036f, 2.5f, 0}, {1.030f, 40, 0}}, 5.5f, 0, 0, 0},
      {"one malt at 6 lb", {{1.036f, 2.5f, 6}}, 5.5f, (1.036f - 1.0f) * 6 / 5.5f, 6, 2.5f * 6 / 5.5f},
      {"two malts in entry order",
       {{1.036f, 2.5f, 6}, {1.030f, 40, 0.5f}},
       5,
       (1.036f - 1.0f) * 6 / 5 + (1.030f - 1.0f) * 0.5f / 5,
       6.5f,
       2.5f * 6 / 5 + 40 * 0.5f / 5},
      {"negative pounds subtract",
       {{1.036f, 2.5f, 6}, {1.036f, 2.5f, -3}},
       6,
       0.036f * 6 / 6 - 0.036f * 3 / 6,
       3,
       2.5f - 1.25f},
      {"volume 0: per-gallon figures 0, pounds kept", {{1.036f, 2.5f, 6}}, 0, 0, 6, 0},
      {"negative volume divides", {{1.5f, 10, 1}}, -2, -0.25f, 1, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const formulator::GrainTotals t = formulator::grainTotals(c.malts, c.gallons);
    // EXPECT_FLOAT_EQ allows a difference of 4 units in the last place, which suits sums written
    // slightly differently here; the exact evaluation is pinned by the next test.
    EXPECT_FLOAT_EQ(t.points, c.points);
    EXPECT_FLOAT_EQ(t.pounds, c.pounds);
    EXPECT_FLOAT_EQ(t.color, c.color);
  }
}

TEST(Brewing, GrainTotalsAreSummedInSinglePrecision) {
  // Bit-for-bit the left-to-right float evaluation, which is what the templates then round.
  const std::vector<MaltAddition> malts = {{1.036f, 2.5f, 6}};
  const formulator::GrainTotals t = formulator::grainTotals(malts, 5.5f);
  float points = 0;
  // The order of operations is part of the expectation. 1.036f - 1.0f is not the same float as
  // 0.036f, and dividing before multiplying, or summing in double, could change the last bit and
  // fail the exact comparison below.
  points += (1.036f - 1.0f) * 6.0f / 5.5f;
  EXPECT_EQ(t.points, points);
  EXPECT_EQ(t.startingGravity(), 1.0f + points);
  // Shown as 1.039 and 2.7.
  EXPECT_NEAR(t.startingGravity(), 1.0393f, 0.0001f);
  EXPECT_NEAR(t.color, 2.727f, 0.001f);
  // No malts and no volume must still give the gravity of water, exactly 1, and not the NaN of 0 /
  // 0.
  EXPECT_EQ(formulator::grainTotals({}, 0).startingGravity(), 1.0f);
}

TEST(Brewing, BitteringUnits) {
  struct Case {
    const char* what;
    std::vector<BoilingAddition> hops;
    float units;
  };
  // Each hop adds alpha * ounces * minutes / 60, with the minutes capped at 60. The cap works
  // upward only: -10 minutes of a 6.0 hop subtracts 6 * 10 / 60 = 1, leaving 4 of 5.
  const std::vector<Case> cases = {
      {"no hops", {}, 0},
      {"1 oz of 5.0 for 60 minutes", {{5, 1, 60}}, 5},
      {"30 minutes counts half", {{5, 1, 30}}, 2.5f},
      {"75 minutes counts as 60", {{5, 1, 75}}, 5},
      {"90 minutes counts as 60", {{5, 1, 90}}, 5},
      {"2 oz of 6.5 for 60 minutes", {{6.5f, 2, 60}}, 13},
      {"0 minutes add nothing", {{5, 1, 0}}, 0},
      {"negative minutes subtract", {{5, 1, 60}, {6, 1, -10}}, 4},
      {"59 minutes in proportion", {{6, 1, 59}}, 6.0f * 1 * 59 / 60},
      {"summed in entry order", {{4.5f, 1.25f, 60}, {12, 0.5f, 15}}, 4.5f * 1.25f + 12.0f * 0.5f * 15 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Compared exactly, so a rearranged formula can fail in the last bit even when it is
    // mathematically equal.
    EXPECT_EQ(formulator::bitteringUnits(c.hops), c.units);
  }
}

TEST(Brewing, UnitsPerGallonAndInFiveGallons) {
  EXPECT_NEAR(formulator::unitsPerGallon(5, 5.5f), 0.909f, 0.001f);
  // At 5 gallons the units come back unchanged; at 10 they are halved.
  EXPECT_EQ(formulator::unitsInFiveGallons(13, 5), 13.0f);
  EXPECT_EQ(formulator::unitsInFiveGallons(5, 10), 2.5f);
  // Volume 0: no per-gallon figure, whatever the units.
  EXPECT_EQ(formulator::unitsPerGallon(5, 0), 0.0f);
  EXPECT_EQ(formulator::unitsInFiveGallons(5, 0), 0.0f);
  // -0.0f compares equal to 0, so the volume-0 rule must catch it too; dividing by it would give
  // minus infinity.
  EXPECT_EQ(formulator::unitsInFiveGallons(5, -0.0f), 0.0f);
}

TEST(Brewing, BitternessWord) {
  struct Case {
    float units, gallons;
    std::string word;
  };
  // The units are first brought to 5 gallons and then rounded, halves going to the even number.
  // That decides several words: 8.5 becomes 8, "mildly", where rounding up would reach 9,
  // "mild-medium", and 14.5 becomes 14 and stays "medium". Huge values and infinities must land on
  // the end words, because converting a float outside an integer's range is undefined; NaN joins
  // the low end.
  const std::vector<Case> cases = {
      {0, 5.5f, "very mildly"},
      {5, 5.5f, "very mildly"},  // v = 4.5 -> 4
      {5, 5, "very mildly"},
      {5.5f, 5, "mildly"},  // 5.5 to even: 6
      {6.5f, 5, "mildly"},  // exactly 6.5: 6
      {8.5f, 5, "mildly"},  // 8
      {9, 5, "mild-medium"},
      {9.5f, 5, "mild-medium"},  // exactly 9.5: 10
      {11.5f, 5, "medium"},      // 12
      {13, 5, "medium"},
      {14.5f, 5, "medium"},  // 14
      {15, 5, "very"},
      {18.5f, 5, "very"},  // 18
      {18.6f, 5, "extremely"},
      {19, 5, "extremely"},
      {6.5f, 10, "very mildly"},  // 3.25
      {13, 10, "mildly"},         // 6.5 by way of a volume of 10
      {-40, 5, "very mildly"},
      {5000, 5, "extremely"},
      {1e30f, 5, "extremely"},  // far beyond the 16-bit range
      {-1e30f, 5, "very mildly"},
      {kInf, 5, "extremely"},
      {-kInf, 5, "very mildly"},
      {kNaN, 5, "very mildly"},
      {5, 1e-30f, "extremely"},  // a tiny volume
      {50, 0, "very mildly"},    // volume 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "B=" << c.units << " gallons=" << c.gallons);
    EXPECT_EQ(formulator::bitternessWord(c.units, c.gallons), c.word);
  }
}

TEST(Brewing, HopCharacter) {
  struct Case {
    const char* what;
    std::vector<FinishingAddition> hops;
    float gallons;
    float flavor, aroma;
  };
  // Flavour weighs an ounce by m / 15 up to 15 minutes, then by (30 - m) / 15 down to nothing at
  // 30. Aroma weighs it by (15 - m) / 15 and ends at 15 minutes. Neither has a lower limit: 1 oz
  // at -15 minutes in 5 gallons gives -1 / 5 = -0.2 flavour and 2 / 5 = 0.4 aroma.
  const std::vector<Case> cases = {
      {"no hops", {}, 5, 0, 0},
      {"1 oz at 15 minutes: flavour only", {{1, 15}}, 5, 0.2f, 0},
      {"0.25 oz at 0 minutes: aroma only", {{0.25f, 0}}, 5, 0, 0.05f},
      {"0.25 oz at 10 minutes", {{0.25f, 10}}, 5, 10.0f / 15.0f * 0.25f / 5, 5.0f / 15.0f * 0.25f / 5},
      {"45 minutes add nothing", {{1, 45}}, 5, 0, 0},
      {"31 minutes add nothing", {{1, 31}}, 5, 0, 0},
      {"30 minutes: flavour fades to nothing", {{1, 30}}, 5, 0, 0},
      {"20 minutes: (30 - m) / 15 is a real division", {{1, 20}}, 5, 10.0f / 15.0f * 1 / 5, 0},
      {"14 minutes: both", {{1, 14}}, 5, 14.0f / 15.0f / 5, 1.0f / 15.0f / 5},
      {"negative minutes: flavour negative, aroma grows", {{1, -15}}, 5, -0.2f, 0.4f},
      {"negative ounces", {{-1, 15}}, 5, -0.2f, 0},
      {"summed in entry order", {{1, 15}, {0.25f, 0}}, 5, 0.2f, 0.05f},
      {"volume 0: both 0", {{1, 15}, {0.25f, 0}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const formulator::HopCharacter h = formulator::hopCharacter(c.hops, c.gallons);
    EXPECT_FLOAT_EQ(h.flavor, c.flavor);
    EXPECT_FLOAT_EQ(h.aroma, c.aroma);
  }
}

TEST(Brewing, FlavorAndAromaWords) {
  struct Case {
    float sum;  // F or A
    std::string flavor, aroma;
  };
  // The x in the notes fits 500 times the sum with the fraction dropped: 0.0179 gives 8.95, so 8,
  // and 0.0181 gives 9.05, so 9. Flavour changes its word at 16, 34 and 51, aroma at 9, 16 and 24.
  // A negative sum has no phrase, even -0.0001, which would become 0 if only its fraction were cut
  // off.
  const std::vector<Case> cases = {
      {-0.0001f, "", ""},
      {0, "little hop flavor", "no hop aroma"},
      {0.0179f, "little hop flavor", "no hop aroma"},      // x = 8
      {0.0181f, "little hop flavor", "mild hop aroma"},    // x = 9
      {0.0319f, "little hop flavor", "mild hop aroma"},    // x = 15
      {0.0321f, "mild hop flavor", "good hop aroma"},      // x = 16
      {0.0479f, "mild hop flavor", "good hop aroma"},      // x = 23
      {0.0481f, "mild hop flavor", "strong hop aroma"},    // x = 24
      {0.0679f, "mild hop flavor", "strong hop aroma"},    // x = 33
      {0.0681f, "good hop flavor", "strong hop aroma"},    // x = 34
      {0.1019f, "good hop flavor", "strong hop aroma"},    // x = 50
      {0.1021f, "strong hop flavor", "strong hop aroma"},  // x = 51
      {0.2f, "strong hop flavor", "strong hop aroma"},
      {kInf, "strong hop flavor", "strong hop aroma"},
      {-kInf, "", ""},
      {kNaN, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sum=" << c.sum);
    EXPECT_EQ(formulator::flavorWord(c.sum), c.flavor);
    EXPECT_EQ(formulator::aromaWord(c.sum), c.aroma);
  }
}

TEST(Brewing, WordsForTheWorkedExamples) {
  struct Case {
    const char* what;
    std::vector<FinishingAddition> hops;
    std::string flavor, aroma;
  };
  // Sums and words together, in 5 gallons. 0.25 oz at 10 minutes gives flavour 0.0333, x = 16,
  // just "mild", and aroma 0.0167, x = 8, just short of a word of its own. At 0 minutes the same
  // hop has aroma 0.05, x = 25, already "strong".
  const std::vector<Case> cases = {
      {"no finishing hops", {}, "little hop flavor", "no hop aroma"},
      {"1 oz at 15 minutes", {{1, 15}}, "strong hop flavor", "no hop aroma"},
      {"0.25 oz at 0 minutes", {{0.25f, 0}}, "little hop flavor", "strong hop aroma"},
      {"0.25 oz at 10 minutes", {{0.25f, 10}}, "mild hop flavor", "no hop aroma"},
      {"1 oz at 45 minutes", {{1, 45}}, "little hop flavor", "no hop aroma"},
      {"1 oz at -15 minutes", {{1, -15}}, "", "strong hop aroma"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const formulator::HopCharacter h = formulator::hopCharacter(c.hops, 5);
    EXPECT_EQ(formulator::flavorWord(h.flavor), c.flavor);
    EXPECT_EQ(formulator::aromaWord(h.aroma), c.aroma);
  }
  // A tiny volume overflows to infinity; one hop each way gives inf - inf, NaN: empty phrases, no crash.
  const std::vector<FinishingAddition> opposed = {{1e30f, 0}, {-1e30f, 0}};
  const formulator::HopCharacter h = formulator::hopCharacter(opposed, 1e-30f);
  // Shows first that the sum really is NaN, so that the empty phrase below is the answer to NaN
  // and not to a negative sum.
  EXPECT_TRUE(std::isnan(h.aroma));
  EXPECT_EQ(formulator::aromaWord(h.aroma), "");
}

}  // namespace
