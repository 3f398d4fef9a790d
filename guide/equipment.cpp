// The equipment section: its menu entries and the reading matter of its five topics.
#include "guide/page_model.h"

namespace guide {
namespace {

constexpr PageLine kSanitizersPage[] = {
    heading("Sanitizers"),
    headingRule("----------"),
    body("Sanitizers clean and sterilize your equipment, and some form of sanitizer must"),
    body("be used on all of it."),
    body("The most common sanitizer is ordinary household bleach, mixed in a 30:1 solution"),
    body("with cold water (30 parts water to 1 part bleach). A commercial sanitizer that"),
    body("works with activated oxygen is also quite good, and it is our second choice."),
    body("Everything that will touch your brew must be cleaned. We cannot stress this"),
    body("enough: CLEAN EVERYTHING!"),
    blank(),
    heading("Brushes"),
    headingRule("-------"),
    body("Brushes also clean your equipment. There are several kinds, and ordinary"),
    body("household brushes will do for the larger brewing equipment."),
    body("Bottle brushes are an excellent choice for beer bottles, and a good bristle"),
    body("brush will clean a fermenter well every time."),
};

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
    body("gallons with a lid. Glass and plastic carboys make fantastic secondary"),
    body("fermenters."),
    body("Drill a small hole in the lid of the fermenter to take an air lock."),
    blank(),
    body("Shop around: you are likely to find these pieces cheaper locally than from a"),
    body("mail-order company."),
    body("Restaurant supply shops sell food-grade pails, and carboys can be bought from"),
    body("bottled-water distributors."),
};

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
    body("bottling time. The most common kind is clear and non-toxic. Shut-off clamps for"),
    body("hoses are also sold, and we recommend them."),
};

constexpr PageLine kHydrometersPage[] = {
    heading("Hydrometers"),
    headingRule("-----------"),
    body("A hydrometer measures the specific gravity of the beer during the stages of"),
    body("fermentation."),
    body("Specific gravity is a scale of how much solid matter is dissolved in the wort,"),
    body("such as the sugars from the malt."),
    body("Some of the newer hydrometers also show the potential alcohol content."),
    body("Hydrometers are very useful, and we recommend that you buy one."),
};

constexpr PageLine kBottlesPage[] = {
    heading("Bottles"),
    headingRule("-------"),
    body("Bottles hold your beer for its final stage: aging and serving. Recyclable"),
    body("12-ounce bottles are used most often, but larger bottles, even wine bottles,"),
    body("will do if the glass is strong enough. Restaurants, bars and recycling centers"),
    body("are good places to find them."),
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

constexpr PageLine kWortChillerPage[] = {
    heading("Wort Chiller"),
    headingRule("------------"),
    body("A wort chiller brings the temperature of the boiled wort down as fast as"),
    body("possible. This shortens the cooling time and the time the wort lies exposed"),
    body("while it cools. A chiller is not necessary, but it is a help, especially if you"),
    body("live in a hot climate."),
    blank(),
    heading("Boiling Bags"),
    headingRule("------------"),
    body("Reusable muslin bags that work like tea bags, keeping materials together during"),
    body("the boil."),
    body("Hops and other additives boiled in a bag need no straining afterwards."),
    blank(),
    heading("ph Test Kits"),
    headingRule("------------"),
    body("They measure the acidity or alkalinity of your brew. Using them helps ensure a"),
    body("vigorous fermentation and a mellow-tasting beer."),
};

constexpr PageLine kBottleFillersPage[] = {
    heading("Bottle Fillers"),
    headingRule("--------------"),
    body("They attach to the siphon hose and fill each bottle from the bottom up, which"),
    body("reduces the oxidation of your brew."),
    blank(),
    heading("Funnels"),
    headingRule("-------"),
    body("They fill the bottles from the top."),
    body("Some kinds come with a strainer attachment."),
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

constexpr ContentPage kSanitizersPages[] = {{kSanitizersPage}};
constexpr ContentPage kBoilersPages[] = {{kBoilersPage}};
constexpr ContentPage kAirLocksPages[] = {{kAirLocksPage}, {kHydrometersPage}};
constexpr ContentPage kBottlesPages[] = {{kBottlesPage}};
constexpr ContentPage kMiscPages[] = {{kWortChillerPage}, {kBottleFillersPage}};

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

const SectionMenu kEquipmentMenu{"Reviewing the necessary equipment!", kEntries, kTopics};

}  // namespace guide
