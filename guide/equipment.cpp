// The equipment section: its menu entries and the reading matter of its five topics.
#include "guide/page_model.h"

namespace guide {
namespace {

// Holds the equipment section as constant data, with no logic of its own. Lines make up pages,
// pages are grouped into one array per topic, kTopics joins each array to its title, and
// kEquipmentMenu ties the topics to the menu entries. Text is broken into lines by hand: the
// bleach line ending in "tablespoon" is already 80 characters, the full width of the screen, so a
// longer wording needs a new break. Each heading's rule is typed out too and must be changed along
// with its heading.
constexpr PageLine kSanitizersPage[] = {
    heading("Sanitizers"),
    headingRule("----------"),
    body("Clean first, then sanitize: wash off all dirt with a cleaner and a cloth (the"),
    body("oxygen-based brewing cleaners work well), then sanitize to kill the germs left."),
    body("Ordinary unscented household bleach is a cheap sanitizer: mix about 1 tablespoon"),
    body("per gallon of cold water, leave it in contact for a few minutes, and rinse well"),
    body("with clean water. NEVER mix bleach with other cleaners: it gives off toxic gas."),
    body("A no-rinse brewing sanitizer is the easy other choice. Everything that touches"),
    body("the cooled wort must be clean and sanitized: CLEAN AND SANITIZE EVERYTHING!"),
    blank(),
    heading("Brushes"),
    headingRule("-------"),
    body("Brushes also clean your equipment. Bottle brushes are an excellent choice for"),
    body("glass bottles and carboys. Never scrub plastic with a brush or a scouring pad:"),
    body("the scratches hold bacteria that no sanitizer reaches. Clean plastic pails and"),
    body("fermenters with a soft cloth or sponge."),
};

// Two subjects share this page, parted by a blank line. The fermenter sizes leave headroom for
// foam: a 5-gallon batch in a 6 1/2-gallon pail has 1 1/2 gallons to spare.
constexpr PageLine kBoilersPage[] = {
    heading("Boilers"),
    headingRule("-------"),
    body("Boilers are the large pots the wort is boiled in; a good steel pot of about 5"),
    body("gallons will do. You boil the wort on the kitchen stove. Gas gives a more even"),
    body("heat than electricity, but an electric stove does fine."),
    blank(),
    heading("Fermenters"),
    headingRule("----------"),
    body("Fermenters are the large plastic pails and jugs your beer ferments in. A good"),
    body("primary (single-step) fermenter is a food-grade plastic pail of 6 1/2 to 10"),
    body("gallons with a lid. Carboys serve as secondary fermenters, seldom needed for"),
    body("ales. Wet glass slips and breaks into deep cuts: carry a glass carboy in a"),
    body("crate or by a handle, never by the neck. Drill the lid to take an air lock."),
    blank(),
    body("Shop around: you are likely to find these pieces cheaper locally than from a"),
    body("mail-order company."),
    body("Restaurant supply shops sell food-grade pails, and carboys can be bought from"),
    body("bottled-water distributors."),
};

// The topic's first page, at 19 lines. Hydrometers, named last in the topic's title, have the page
// after it, so a reader meets the subjects in the order the title gives them.
constexpr PageLine kAirLocksPage[] = {
    heading("Air Locks"),
    headingRule("---------"),
    body("Air locks are simple devices that let the gas escape from your fermenter but let"),
    body("nothing back in. This keeps bacteria out and keeps the container from exploding."),
    body("They need rubber stoppers or gaskets to make an air-tight seal; these are"),
    body("usually sold separately."),
    blank(),
    heading("Cappers"),
    headingRule("-------"),
    body("Cappers fix the caps onto the bottles. They come in several designs."),
    body("Bench cappers and double-lever hand cappers are highly recommended."),
    body("Hammer cappers are the cheapest, but they can shatter a bottle if you strike it"),
    body("in the wrong place."),
    blank(),
    heading("Hoses"),
    headingRule("-----"),
    body("Hoses siphon the brew from one container to another, or into the bottles at"),
    body("bottling time. The most common kind is clear, food-grade vinyl. Shut-off clamps"),
    body("for hoses are also sold, and we recommend them."),
};

// The repeated reading is the point to keep when this text is edited. Sugar still being eaten
// makes gas, which a capped bottle cannot let out. A reading that goes from 1.012 to 1.010 means
// wait; 1.010 on two or three days running means the yeast has stopped.
constexpr PageLine kHydrometersPage[] = {
    heading("Hydrometers"),
    headingRule("-----------"),
    body("A hydrometer measures the specific gravity of the wort and the beer: how much"),
    body("sugar is dissolved in it. The reading falls as the yeast eats the sugar."),
    body("Its most important use: bottle only once fermentation has finished, shown by"),
    body("the same reading two or three days running. A quiet air lock or a date on the"),
    body("calendar is no proof: bottles filled too early can burst."),
    body("Many hydrometers also show the potential alcohol. Buy one; it is a must."),
};

// The warnings on twist-offs and wine bottles belong with the advice on caps: the bottle must take
// a crown cap and also hold the pressure. As a measure of the gross, 5 gallons are 640 ounces,
// about 53 bottles of 12 ounces, so 144 caps last for two such batches with some left over.
constexpr PageLine kBottlesPage[] = {
    heading("Bottles"),
    headingRule("-------"),
    body("Bottles hold your beer for its final stage: aging and serving. Use heavy brown"),
    body("beer bottles made for crown caps, not twist-offs; returnable 12-ounce bottles"),
    body("are best. Never use wine bottles: they are not made for the pressure of a fizzy"),
    body("beer and can burst. Restaurants and bars may give you their empty returnables."),
    blank(),
    heading("Caps"),
    headingRule("----"),
    body("Bottle caps are inexpensive lids. Buy them by the gross (144 caps) from a brew"),
    body("shop or by mail order."),
    body("Specially printed caps cost a little more."),
    blank(),
    heading("Labels"),
    headingRule("------"),
    body("Labels are optional, but they are a fun way to dress up your bottles."),
    body("Sticky-back labels come plain or specially printed, or you can make your own"),
    body("from plain office-supply labels. Squares of plain white paper and a little white"),
    body("glue will do as well."),
};

// First of the two pages of miscellaneous equipment. The mash range of 5.2 to 5.6 is given as
// plain text and is not tied to any calculation here.
constexpr PageLine kWortChillerPage[] = {
    heading("Wort Chiller"),
    headingRule("------------"),
    body("A wort chiller brings the temperature of the boiled wort down as fast as"),
    body("possible. This shortens the time the cooling wort lies exposed to germs in the"),
    body("air, which can spoil it. A chiller is not necessary, but it helps, especially"),
    body("if you live in a hot climate."),
    blank(),
    heading("Boiling Bags"),
    headingRule("------------"),
    body("Reusable muslin bags that work like tea bags, keeping materials together during"),
    body("the boil."),
    body("Hops and other additives boiled in a bag need no straining afterwards."),
    blank(),
    heading("pH Test Kits"),
    headingRule("------------"),
    body("They measure acidity. The pH matters in a mash, which works best at 5.2 to 5.6;"),
    body("extract brewers rarely need a kit."),
};

// The funnel text sends the reader to "the bottle filler above", so Bottle Fillers must stay ahead
// of Funnels on this same page. At 20 lines this is the longest page of the section, and the first
// to look at when adding text.
constexpr PageLine kBottleFillersPage[] = {
    heading("Bottle Fillers"),
    headingRule("--------------"),
    body("They attach to the siphon hose and fill each bottle from the bottom up, which"),
    body("reduces the oxidation of your brew."),
    blank(),
    heading("Funnels"),
    headingRule("-------"),
    body("Handy for pouring wort into a carboy; some come with a strainer. Never fill"),
    body("bottles through one: splashing oxidizes beer. Use the bottle filler above."),
    blank(),
    heading("Grain Mill"),
    headingRule("----------"),
    body("Grain mills crack and crush grains and malt for mashing."),
    body("The bench type is recommended."),
    blank(),
    heading("Jet Bottle/Carboy Washers"),
    headingRule("-------------------------"),
    body("High-pressure water devices that clean out a bottle or a carboy with a blast of"),
    body("water. They attach to a faucet or a garden hose and save a great deal of time"),
    body("when you wash bottles."),
};

// The outer braces are the array and each inner pair is one page. A topic with a single page still
// gets an array, so that all topics have the same form in kTopics.
constexpr ContentPage kSanitizersPages[] = {{kSanitizersPage}};
constexpr ContentPage kBoilersPages[] = {{kBoilersPage}};
// The 19 lines on air locks and the 8 on hydrometers make 27, more than the 25 rows of the screen,
// hence two pages. Their order here is the reading order.
constexpr ContentPage kAirLocksPages[] = {{kAirLocksPage}, {kHydrometersPage}};
constexpr ContentPage kBottlesPages[] = {{kBottlesPage}};
// Together these pages have 17 + 20 = 37 lines, too many for one screen.
constexpr ContentPage kMiscPages[] = {{kWortChillerPage}, {kBottleFillersPage}};

// Keep this in step with kEntries below: both list the same five subjects in the same order, and
// the digit in an entry's text is typed by hand, so inserting a topic means renumbering the
// entries after it. The rule under a title is as long as the title, 22 dashes for "Boilers and
// Fermenters". The number beside it does not follow from the title's length: two titles of 22
// characters have 28 and 30.
constexpr GuideTopic kTopics[] = {
    {"Sanitizers and Brushes", 28, "----------------------", kSanitizersPages},
    {"Boilers and Fermenters", 30, "----------------------", kBoilersPages},
    {"Air Locks, Cappers, Hoses and Hydrometers", 20, "-----------------------------------------",
     kAirLocksPages},
    {"Bottles, Caps and Labels", 30, "------------------------", kBottlesPages},
    {"Misc. Equipment", 34, "---------------", kMiscPages},
};

// The third entry reads "Airlocks" while its page title reads "Air Locks".
constexpr std::string_view kEntries[] = {
    "1) Sanitizers and Brushes",   "2) Boilers and Fermenters", "3) Airlocks, Cappers, Hoses and Hydrometers",
    "4) Bottles, Caps and Labels", "5) Misc. Equipment",
};

}  // namespace

// Stands outside the unnamed namespace because it is what the rest of the program uses; the arrays
// stay private. A const at namespace scope is visible to other files only if an extern declaration
// comes before it. The arrays it refers to have static storage, so they last as long as the
// program runs.
const SectionMenu kEquipmentMenu{"Reviewing the necessary equipment!", kEntries, kTopics};

}  // namespace guide
