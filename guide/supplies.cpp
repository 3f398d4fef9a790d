// The supplies section: its menu entries and the reading matter of its seven topics.
#include "guide/page_model.h"

namespace guide {
namespace {

// drawPage has put the topic's title on row 1 and its rule on row 2, which leaves the cursor at
// row 3, column 1. The explicit position skips that row. The items after the heading have no
// position and each takes the next row, so the rule is on row 5 and the fourteen body lines run
// from row 6 to row 19. waitAnyKey writes its prompt on row 23, so the text of a page has to end
// by row 22.
constexpr PageLine kMaltsPage1[] = {
    heading("Malts", Position{4, 1}),
    headingRule("-----"),
    body("Malts are made from raw barley, and they add natural fermentable sugar to your"),
    body("beer. The brewing yeast feeds on this sugar and turns it into alcohol and carbon"),
    body("dioxide. To make malt, barley grains are left to sprout (germinate) and are then"),
    body("dried. This readies the starches and the enzymes that will turn them to sugar."),
    body("Different malts act differently in a beer:"),
    body("PALE MALT is the basic malt. It is very light in color and is the main"),
    body("ingredient of most beers."),
    body("CRYSTAL MALT (also called CARAMEL MALT) is darker and sweeter. It adds color and"),
    body("flavor to darker beers and ales."),
    body("BLACK MALT is the darkest malt. It is heavily roasted and is used in small"),
    body("amounts to give a strong flavor and a deep color."),
    body("There are many other malts, and experimenting with them will give your beer a"),
    body("flavor all its own. A special note: brewing from grain alone calls for mashing,"),
    body("where hot water lets the enzymes turn starch into sugar; read up on it first."),
};

// Position{3, 1} is where the title rule leaves the cursor anyway, so here it only states the
// start. The rule follows on row 4 and the fourteen body lines on rows 5 to 18. The screen is
// cleared and the title drawn again before this page, so its layout doesn't depend on the length
// of the first.
constexpr PageLine kMaltsPage2[] = {
    heading("Malt Extracts", Position{3, 1}),
    headingRule("-------------"),
    body("Malt extracts are syrups made commercially from malts that have already been"),
    body("through the mashing process."),
    body("The malts are mashed in great quantities and then concentrated into syrups or"),
    body("powders that are easy to use. This makes extracts a simple, one-step way to get"),
    body("started in the hobby."),
    body("You dissolve the extract in water and boil it with hops to make the wort."),
    body("(Wort is pronounced 'wert'; it simply means unfermented raw beer.)"),
    body("Extracts save you a great deal of time, so they are recommended for your first"),
    body("few batches."),
    body("Mashing and the other advanced methods of brewing can come later, once you have"),
    body("gained some experience."),
    body("Extracts come plain (without hops) or hopped (with hops already boiled in them)."),
    body("Extract kits are sold for a given type of beer, such as a Pilsner or a Stout."),
    body("Try a few of them, and choose the ones that suit your taste."),
};

// A hop entry is two items on one row: label() writes the name in white and leaves the cursor
// there, then body() carries on in grey and ends the row. Both share the 80 columns. Bullion's
// first row uses them all, 9 for "Bullion: " and 71 for the description, so its text goes on in a
// second body() from column 1. Chinook stands on row 21, which leaves one free row above the
// prompt.
constexpr PageLine kHopsPage1[] = {
    heading("Hops", Position{3, 1}),
    headingRule("----"),
    body("Hops are the fragrant flowers of the hop plant. They give beer its spicy, bitter"),
    body("flavor and its aroma."),
    body("When you add the hops decides how bitter and how fragrant your beer will be:"),
    body("Hops boiled for an hour with the malt extract give the wort its bitterness, but"),
    body("their flavor and aroma boil away. Hops added 15 to 30 minutes before the end of"),
    body("the boil give hop flavor, and hops added in the last few minutes give a strong"),
    body("hop aroma but little hop flavor."),
    body("There are many varieties of hops, each with its own flavor and aroma."),
    body("Here are the common varieties and what they are used for:"),
    label("Bullion: "),
    body("A pungent, aromatic hop with a flavor vaguely like black currants, used"),
    body("mostly for bittering dark ales and stouts."),
    blank(),
    label("B.C. Bramling: "),
    body("A pleasant, light hop for light English beer styles."),
    blank(),
    label("Cascade: "),
    body("Fragrant and flowery; a good all-round hop."),
    blank(),
    label("Chinook: "),
    body("A fragrant aroma but very bitter; good for porters and stouts."),
};

// The opening blank() keeps row 3 empty, so the list starts one row clear of the title rule. Each
// hop then costs two rows, a blank and a label with its text: Cluster is on row 4, Eroica on row 6
// and Perle, the ninth, on row 20. A tenth would still fit on row 22, but the text of an eleventh
// would fall on row 24, below the prompt.
constexpr PageLine kHopsPage2[] = {
    blank(),
    label("Cluster: "),
    body("A good bittering hop for mild ales and lagers."),
    blank(),
    label("Eroica: "),
    body("Spicy and bitter, not aromatic; for bittering ales and stouts."),
    blank(),
    label("Fuggles: "),
    body("Spicy with a mild aroma; for darker beers and stouts."),
    blank(),
    label("Hallertauer: "),
    body("Mellow, low in alpha acid, yet a standard bittering hop for lagers."),
    blank(),
    label("Hersbrucker: "),
    body("Low bitterness and a mild aroma; for European light beers."),
    blank(),
    label("Kent Golding: "),
    body("A light flavor and a good aroma; for pale ales."),
    blank(),
    label("Northern Brewer: "),
    body("Bitter and pungent; for porters and steam beers."),
    blank(),
    label("Nugget: "),
    body("Very bitter and pungent; for stouts and ales."),
    blank(),
    label("Perle: "),
    body("Spicy with a great aroma; for darker lagers."),
};

// The last four hops stand on rows 4, 6, 8 and 10, and the general text runs from row 12 to row
// 17. The three forms are marked by capitals because a PageLine has one colour for its whole text;
// a coloured name would need a label() of its own, as in the hop entries.
constexpr PageLine kHopsPage3[] = {
    blank(),
    label("Pride of Ringwood: "),
    body("Bitter and aromatic; a lager hop."),
    blank(),
    label("Saaz: "),
    body("Delicate, dry and pungent; for pilsners."),
    blank(),
    label("Tettnang: "),
    body("Mildly bitter, and it brings out the grain aroma; for lagers."),
    blank(),
    label("Willamette: "),
    body("Low bitterness and a good aroma; for ales and stouts."),
    blank(),
    body("Hops are sold in three forms:"),
    body("LEAF HOPS are the whole, dried flowers; PLUGS are hop flowers pressed"),
    body("together; PELLETS are shredded hops pressed into small pellets."),
    body("You can use any of these forms, although a recipe may call for more leaf hops"),
    body("than pellets to do the same job. Freshness matters too, so buy your hops fresh."),
    body("The choice is yours."),
};

// Without positions the first heading lands on row 3, directly under the title rule, and the text
// ends on row 19. Heading rules are typed by hand, 14 dashes for "Top-Fermenting" and 17 for
// "Bottom-Fermenting", so a reworded heading needs a new rule as well.
constexpr PageLine kYeastPage[] = {
    heading("Top-Fermenting"),
    headingRule("--------------"),
    body("Top-fermenting yeast (sometimes called ale yeast) is the most common kind. Most"),
    body("ale strains work best at 60 to 70 degrees F. It gathers at the top of the wort"),
    body("while it works and settles out once fermentation is over. Fermenting wort runs"),
    body("warmer than the room around it, and too much heat gives harsh fusel flavors."),
    blank(),
    heading("Bottom-Fermenting"),
    headingRule("-----------------"),
    body("Bottom-fermenting yeast (sometimes called lager yeast) is a cool-climate yeast."),
    body("It ferments at the bottom of the wort at cool temperatures, and it does its best"),
    body("work at about 45 to 55 degrees F; in much colder wort it slows almost to a stop."),
    body("It settles out at the end of fermentation and suits winter and cool climates."),
    blank(),
    body("Active yeast is sold in packets. It ferments the natural sugars of the wort into"),
    body("alcohol and carbon dioxide. Let the style of beer you want and the temperature"),
    body("you can hold decide which variety to use."),
};

// This page is full. Corn starts on row 3, Cane on row 11 and Milk on row 17, and the last line
// stands on row 22. One more line would land on row 23, where the key prompt then overwrites
// columns 26 to 55. Longer text has to replace a line here or move to the second page, which has
// room.
constexpr PageLine kSugarsPage1[] = {
    heading("Corn"),
    headingRule("----"),
    body("Corn sugar (also called brewing sugar or priming sugar) is glucose, also called"),
    body("dextrose: a simple sugar that yeast ferments completely. In small amounts it"),
    body("raises the alcohol content of a beer without giving it a cidery taste, and it is"),
    body("the usual sugar added at bottling time to carbonate the beer. We suggest it for"),
    body("every recipe that calls for added fermentable sugar."),
    blank(),
    heading("Cane"),
    headingRule("----"),
    body("Cane sugar (table sugar, sucrose) ferments fully; yeast splits it into simple"),
    body("sugars. Brown sugar is sucrose with a little molasses. In large amounts either"),
    body("one can thin the body of a beer or give it a cidery note; use them sparingly."),
    blank(),
    heading("Milk"),
    headingRule("----"),
    body("Milk sugar (lactose) is a sugar that brewing yeast cannot ferment, so it stays"),
    body("in the beer and adds sweetness and body; it is what makes a sweet (milk) stout."),
    body("It is simple to use: stir it into the boil. Some people cannot digest lactose,"),
    body("so tell anyone you serve the beer to."),
};

// Honey starts on row 3, Molasses on row 10 and the closing summary on row 16. The summary has no
// heading, so the blank before it is all that shows it isn't part of Molasses. It ends on row 19,
// with three rows to spare.
constexpr PageLine kSugarsPage2[] = {
    heading("Honey"),
    headingRule("-----"),
    body("Honey is sometimes used in specialty dry beers and in meads. It is the natural"),
    body("sugar additive, and it works very well when the fermentation is vigorous. Pure,"),
    body("natural clover honey is recommended over processed honey. Be sure to remove all"),
    body("particles of wax."),
    blank(),
    heading("Molasses"),
    headingRule("--------"),
    body("Molasses is sometimes used to flavor and color specialty beers such as porters"),
    body("and stouts. It is not recommended for beginners, but it can be a novel additive"),
    body("for advanced brewers."),
    blank(),
    body("Fermentable sugars serve one of three purposes:"),
    body("to raise the alcohol content, to stretch a malt extract into more wort, or to"),
    body("carbonate the beer at bottling time. Milk sugar, which does not ferment, only"),
    body("sweetens. Too much sugar thins a beer or makes it cidery, so add it with care."),
};

// A heading, its rule, two body lines and a blank make five rows, so the sections start on rows 3,
// 8, 13 and 18. The last one has a third body line in place of the blank and ends on row 22, the
// last row above the prompt. A further flavoring therefore needs a second page in
// kFlavoringsPages.
constexpr PageLine kFlavoringsPage[] = {
    heading("Spruce"),
    headingRule("------"),
    body("A common additive that gives a light spruce taste and a wonderful aroma. A"),
    body("little goes a long way, so use it sparingly."),
    blank(),
    heading("Licorice"),
    headingRule("--------"),
    body("Flavors dark beers, adds a rich color and helps the beer hold its foam head."),
    body("Stick licorice is the form most often used."),
    blank(),
    heading("Ginger"),
    headingRule("------"),
    body("Used in lighter beers and ales for a slight flavor, a wonderful aroma and a mild"),
    body("aftertaste. It is most often added to the boil."),
    blank(),
    heading("Others"),
    headingRule("------"),
    body("Other additives, such as various extracts and fruit juices, find their way into"),
    body("brews to give a unique taste and to enhance fermentation. You may want to"),
    body("experiment with them later on, once you know the basics."),
};

// Spacing is part of the data: drawPage adds none, and each blank() moves the cursor down one row
// without writing anything. The two here fall on rows 8 and 14 and part the three sections. The
// text ends on row 18.
constexpr PageLine kAdditivesPage1[] = {
    heading("Water Salts"),
    headingRule("------------"),
    body("Water salts set the pH of a mash and shape the flavor: sulfate sharpens the"),
    body("hops, chloride rounds out the malt. Malt extract already carries the minerals"),
    body("of its brewery's water, so extract brewers rarely need them."),
    blank(),
    heading("Yeast Food"),
    headingRule("----------"),
    body("Yeast food (yeast nutrient) is sometimes added to the wort for a healthy start."),
    body("It does not cure a stuck fermentation (one that has stopped too early): warm the"),
    body("fermenter, rouse the yeast by swirling it gently, or add fresh yeast instead."),
    blank(),
    heading("Gypsum"),
    headingRule("------"),
    body("Gypsum (calcium sulfate) adds calcium and sulfate. Its calcium lowers the pH of"),
    body("a mash, but it does not remove bicarbonate; its sulfate sharpens hop bitterness."),
};

// An item's role comes from its builder and not from its words, so "Heading Agent" is simply
// another section name. The sections start on rows 3, 8 and 13, and the closing advice takes rows
// 19 to 21, leaving one free row above the prompt.
constexpr PageLine kAdditivesPage2[] = {
    heading("Ascorbic Acid"),
    headingRule("-------------"),
    body("Vitamin C, sold as an antioxidant. With traces of iron or copper it can speed"),
    body("oxidation instead, and it is no cure for oxygen picked up at bottling."),
    blank(),
    heading("Heading Agent"),
    headingRule("-------------"),
    body("Concentrated liquids or powders that help a beer develop a fine, lasting head."),
    body("They act on the foam alone, not on the carbonation."),
    blank(),
    heading("Maltodextrin"),
    headingRule("------------"),
    body("Sometimes added to increase the body of a beer without adding any sweetness,"),
    body("odor or color."),
    body("It is a non-fermentable sugar and should be used sparingly."),
    blank(),
    body("Use all additives sparingly, and follow their directions to the letter."),
    body("P.S. For our Irish friends: a few drops of green food coloring make a great beer"),
    body("for St. Patrick's Day!"),
};

// Line breaks are fixed in the data. drawPageLine passes each text on whole and does no wrapping,
// so an edited sentence has to be broken again by hand into pieces of at most 80 characters. The
// sections start on rows 3, 9 and 14, and the general remarks end on row 21.
constexpr PageLine kFiningsPage[] = {
    heading("Isinglass"),
    headingRule("---------"),
    body("Isinglass is often added to the brew about 24 hours before bottling to cut down"),
    body("the particles floating in it. It binds them so that they settle to the bottom of"),
    body("the fermenter, and it gives beers a keen, clear sparkle."),
    blank(),
    heading("Irish Moss"),
    headingRule("----------"),
    body("Added for the final 15 minutes of the boil, it helps the larger malt proteins to"),
    body("clump and settle out. Specialty grains are steeped before the boil, not boiled."),
    blank(),
    heading("Gelatin Finings"),
    headingRule("---------------"),
    body("A good general fining agent that traps the larger particles and forces them to"),
    body("settle out of the beer."),
    blank(),
    body("Finings give a beer clarity and brilliance like that of commercial beers. Not"),
    body("every beer needs them, but they suit heavy grain beers well. Time and"),
    body("temperature also help a beer to clarify."),
};

// Each inner brace gives only the lines, so the other members keep their defaults: no banner and a
// grey on black clear without a border value. runSectionMenu has already asked for a black border
// by then. A span holds no copy of the lines, so the arrays must outlive the pages, which their
// namespace scope ensures.
constexpr ContentPage kMaltsPages[] = {{kMaltsPage1}, {kMaltsPage2}};
// showTopic follows this order with a key wait after each page, so the alphabetical hop list
// depends on it. The reader presses three keys to get through.
constexpr ContentPage kHopsPages[] = {{kHopsPage1}, {kHopsPage2}, {kHopsPage3}};
// A single page still needs an array, because GuideTopic takes a span of pages.
constexpr ContentPage kYeastPages[] = {{kYeastPage}};
constexpr ContentPage kSugarsPages[] = {{kSugarsPage1}, {kSugarsPage2}};
constexpr ContentPage kFlavoringsPages[] = {{kFlavoringsPage}};
// Both pages appear under the one title held in kTopics; a page can't carry a title of its own.
constexpr ContentPage kAdditivesPages[] = {{kAdditivesPage1}, {kAdditivesPage2}};
constexpr ContentPage kFiningsPages[] = {{kFiningsPage}};

// The titles keep their own wording and capitals; the finings rule is one dash longer than its title.
constexpr GuideTopic kTopics[] = {
    {"Malts and Malt Extracts!", 30, "------------------------", kMaltsPages},
    {"Hops: pellets, plugs and leaves", 25, "-------------------------------", kHopsPages},
    {"Yeast: Top and Bottom Fermenting", 26, "--------------------------------", kYeastPages},
    {"Sugar: Corn, Cane and Milk", 26, "--------------------------", kSugarsPages},
    {"Flavorings (ex: spruce, licorice, ginger)", 20, "-----------------------------------------",
     kFlavoringsPages},
    {"Misc. Additives (ex: Water Salts, Yeast Food)", 20, "---------------------------------------------",
     kAdditivesPages},
    {"Finings (Isinglass, Irish Moss)", 28, "--------------------------------", kFiningsPages},
};

// An entry and its topic are tied by position alone. Key '4' returns 4, runSectionMenu subtracts 1
// and opens kTopics[3], the sugar topic. The leading numbers are plain text, so moving an entry
// means renumbering here and moving the topic too. The seven entries take rows 8 to 14. Nine is
// the limit, since a choice is one digit key, and the ninth would stand on row 16, just above the
// "Choose one:" prompt.
constexpr std::string_view kEntries[] = {
    "1) Malts and Malt Extracts",
    "2) Hops: pellets, plugs and leaves",
    "3) Yeasts: Top and bottom fermenting",
    "4) Sugars: corn, cane and milk",
    "5) Flavorings (ex: spruce, licorice, ginger)",
    "6) Misc. Additives (ex: water salts, yeast food)",
    "7) Finings (isinglass, Irish moss, etc.)",
};

}  // namespace

// A const object at namespace scope is local to its file by default; the extern declaration in
// page_model.h is what lets guide.cpp link to this one, so that include must stay. The number of
// entries also serves as the highest key accepted. The 33-character banner title runs from column
// 24 to column 56, clear of the shaded block at column 72.
const SectionMenu kSuppliesMenu{"Reviewing the necessary supplies!", kEntries, kTopics};

}  // namespace guide
