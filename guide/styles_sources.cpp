// The beer styles and sources topics: reading matter reached straight from the main menu.
#include "guide/page_model.h"

namespace guide {

namespace {

// --- Beer styles ---

constexpr PageLine kStylesPage1[] = {
    body("There are many different styles of beer on the market today, but four of them"),
    body("stand out as the most distinctive: ales, lagers, steam beers and stouts. Many"),
    body("other beers combine aspects of these four styles to get a different result, and"),
    body("you will meet plenty of them, but this guide sticks to the major four described"),
    body("below."),
    blank(),
    heading("Ales"),
    headingRule("----"),
    body("Ales are robust beers, pale gold to dark brown in color, often with a sharp hop"),
    body("flavor. They are fermented warm with top-fermenting yeast, for a fruity taste."),
    blank(),
    heading("Lagers"),
    headingRule("------"),
    body("Lagers have a crisp, dry flavor and range from light to dark in color, with a"),
    body("fairly low alcohol and hop content. They ferment at cooler temperatures than"),
    body("other beers, so a refrigerator should be used to make them."),
};

constexpr PageLine kStylesPage2[] = {
    heading("Steam Beers"),
    headingRule("-----------"),
    body("Steam beers are bottom-fermented beers brewed warm: lager yeast at ale"),
    body("temperatures. They are amber to copper in color, of ordinary strength (4 to 6"),
    body("percent alcohol) and well hopped. A steam beer makes a good warm-weather beer."),
    blank(),
    heading("Stouts"),
    headingRule("------"),
    body("Stouts are very thick, dark European beers, brown to black in color, with a rich"),
    body("roasted taste, and most hold 4 to 6 percent alcohol. They are made with"),
    body("top-fermenting yeast, and their taste runs anywhere from dry to mildly sweet."),
    blank(),
    body("Every style and variation of beer offers a match for somebody's taste. The"),
    body("easiest way to find your own is to buy a few different malt extract kits, brew"),
    body("them, and taste the results."),
};

constexpr int kStylesForeground = colour::kWhite;
constexpr ContentPage kStylesPages[] = {
    {kStylesPage1, std::nullopt, kStylesForeground, colour::kBlack, colour::kBlack},
    {kStylesPage2, std::nullopt, kStylesForeground, colour::kBlack, colour::kBlack},
};

// --- Sources ---

constexpr std::string_view kSourcesBanner = "Sources for Supplies and Equipment!";

constexpr PageLine kSourcesPage1[] = {
    body("The best place to look for supplies and equipment is the classified telephone", Position{5, 1}),
    body("directory (the yellow pages). Look under wine makers and manufacturers, brewing"),
    body("supplies, restaurant equipment, janitorial equipment, bottled water services,"),
    body("glass recycling centers, pet shops, and gourmet or specialty food shops. Between"),
    body("them, these places should have everything you need to get started brewing your"),
    body("own beer."),
    blank(),
    blank(),
    body("If you live far out in the country, as I do, mail order may be the only way to"),
    body("go. Here is a short list of reputable mail-order companies; each of them will"),
    body("send you a free catalogue on request. When you write or call, please tell them"),
    body("that Quillon sent you! ;-)"),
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

constexpr ContentPage kSourcesPages[] = {
    {kSourcesPage1, kSourcesBanner, colour::kBlack, colour::kBlack, colour::kBlack},
    {kSourcesPage2, kSourcesBanner, 7, 0, std::nullopt},
};

}  // namespace

const GuideTopic kBeerStylesTopic{"Beer Styles", 35, "-----------", kStylesPages, kStylesForeground};
const GuideTopic kSourcesTopic{"", 1, "", kSourcesPages};

}  // namespace guide
