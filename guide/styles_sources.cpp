// The beer styles and sources topics: reading matter reached straight from the main menu.
#include "guide/page_model.h"

namespace guide {

namespace {

// --- Beer styles ---

constexpr PageLine kStylesPage1[] = {
    body("There are many different styles of beer on the market today, but they all come"),
    body("from two families of yeast: ales and lagers. This guide describes both, and two"),
    body("styles worth knowing: steam beer, a lager fermented warm, and stout, an ale."),
    body("Many other beers combine aspects of these to get a different result, and you"),
    body("will meet plenty of them."),
    blank(),
    heading("Ales"),
    headingRule("----"),
    body("Ales are robust beers, straw to black in color, often with a sharp hop flavor."),
    body("They are fermented warm with top-fermenting yeast, for a fruity taste."),
    blank(),
    heading("Lagers"),
    headingRule("------"),
    body("Lagers have a crisp, dry flavor and range from light to dark in color, from 4"),
    body("to 7 or even 10 percent alcohol, and up to about 40 IBU in bitterness. They"),
    body("ferment cool, so a refrigerator should be used to make them."),
};

// The title and its rule take rows 1 and 2, so this page flows from row 3 to row 17. waitAnyKey
// writes on row 23, which leaves five rows for more text.
constexpr PageLine kStylesPage2[] = {
    heading("Steam Beers"),
    headingRule("-----------"),
    body("Steam beers are bottom-fermented beers brewed warm: lager yeast at ale"),
    body("temperatures. They are amber to copper in color, of ordinary strength (4 to 6"),
    body("percent alcohol) and well hopped. A steam beer makes a good warm-weather beer."),
    blank(),
    heading("Stouts"),
    headingRule("------"),
    body("Stouts are dark ales, brown to black, with a roasted taste. Born in the British"),
    body("Isles and now brewed everywhere, a dry stout is medium-light to medium-full in"),
    body("body with 4 to 4.5 percent alcohol; sweet and strong stouts run fuller."),
    blank(),
    body("Every style and variation of beer offers a match for somebody's taste. The"),
    body("easiest way to find your own is to buy a few different malt extract kits, brew"),
    body("them, and taste the results."),
};

// Shared by the page clears and the topic title. The page text doesn't follow it, because
// heading(), headingRule() and body() each set their own colour.
constexpr int kStylesForeground = colour::kWhite;
// The last value is the border. This topic is reached straight from the main menu, which sets a
// light blue border, so black is given here to replace it. Neither page has a banner, since the
// topic's title occupies rows 1 and 2.
constexpr ContentPage kStylesPages[] = {
    {kStylesPage1, std::nullopt, kStylesForeground, colour::kBlack, colour::kBlack},
    {kStylesPage2, std::nullopt, kStylesForeground, colour::kBlack, colour::kBlack},
};

// --- Sources ---

constexpr std::string_view kSourcesBanner = "Sources for Supplies and Equipment!";

// The explicit row 5 is needed. Writing the banner heading on row 2 leaves the cursor on row 3,
// which is the box's bottom edge, and text flowing from there would overwrite it. The remaining
// lines follow on, down to row 16.
constexpr PageLine kSourcesPage1[] = {
    body("The best place to look for supplies and equipment is a home-brew shop: most", Position{5, 1}),
    body("towns of any size have one, and its staff will answer your questions. Online"),
    body("brewing suppliers ship everything, and a home-brew club is the place to learn"),
    body("and swap gear. Restaurant supply shops sell food-grade pails, and bottled-water"),
    body("distributors sell carboys. Any tubing must be food grade: aquarium tubing from"),
    body("a pet shop often is not."),
    blank(),
    blank(),
    body("If you live far out in the country, as I do, ordering by mail or online may be"),
    body("the only way to go. Here is a short list of reputable mail-order companies; most"),
    body("suppliers now show their catalogue online. When you write or call, please tell"),
    body("them that Quillon sent you! ;-)"),
};

// Three suppliers side by side. The first flows down from row 5; the others are placed so that their
// street, city and telephone lines stand centred under their names.
constexpr PageLine kSourcesPage2[] = {
    body("Tennick Malt Supply", Position{5, 1}),
    body("-------------------"),
    body("4120 Marsh Hill Rd"),
    body(" Wexlow, MN 55999"),
    body("  (612) 555-0143"),
    body("Brackmoor Home Brew Supply", Position{5, 27}),
    body("--------------------------", Position{6, 27}),
    body("77 Wickline Lane", Position{7, 32}),
    body("Brisdale, OH 43999", Position{8, 31}),
    body("(614) 555-0178", Position{9, 33}),
    body("Ferrow Hop Works", Position{5, 59}),
    body("----------------", Position{6, 59}),
    body("2290 Kestrel Way", Position{7, 59}),
    body("Dunmarch, WA 98999", Position{8, 58}),
    body("(509) 555-0116", Position{9, 60}),
};

// Both pages name the banner because drawPage clears the screen each time and the box has to be
// drawn again. The black foreground of the first page doesn't hide its text, as each line sets its
// own colour. The second page gives no border, so drawPage makes the two-colour call.
constexpr ContentPage kSourcesPages[] = {
    {kSourcesPage1, kSourcesBanner, colour::kBlack, colour::kBlack, colour::kBlack},
    {kSourcesPage2, kSourcesBanner, 7, 0, std::nullopt},
};

}  // namespace

// The 11-character title and its 11 dashes stand in columns 35 to 45, about the middle of 80. The
// rule isn't derived from the title, so change them together.
const GuideTopic kBeerStylesTopic{"Beer Styles", 35, "-----------", kStylesPages, kStylesForeground};
// The empty title makes drawPage skip both title and rule, which would otherwise be written over
// the banner box on rows 1 and 2. The column and the empty rule are therefore not used.
const GuideTopic kSourcesTopic{"", 1, "", kSourcesPages};

}  // namespace guide
