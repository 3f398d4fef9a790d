// The guide's main flow: start-up, the title and welcome screen, the main menu and the farewell.
#include "guide/guide.h"

#include <string>

#include "guide/furniture.h"
#include "guide/page_model.h"
#include "guide/pages.h"
#include "guide/recipe_list.h"

namespace guide {

namespace {

// The title frame: single vertical, double horizontal lines, with a divider under the banner row.
constexpr char kFrameTopLeft = '\xD5';
constexpr char kFrameTopRight = '\xB8';
constexpr char kFrameBottomLeft = '\xD4';
constexpr char kFrameBottomRight = '\xBE';
constexpr char kFrameDividerLeft = '\xC6';
constexpr char kFrameDividerRight = '\xB5';
constexpr char kFrameVertical = '\xB3';
// Must agree with drawFrameEdge, whose left corner, 77 lines and right corner end at column 79.
constexpr int kFrameRightColumn = 79;

struct WelcomeLine {
  int row;
  std::string_view text;  // at most 77 characters, so it stays inside the frame from column 2
};

// Rows 4 to 14 are the space between the divider on row 3 and the bottom edge on row 15. Row 9 is
// left out to part the two paragraphs.
constexpr WelcomeLine kWelcomeLines[] = {
    {4, "Welcome to The Tunvale, a guide to home brewing written by Quillon Varnett."},
    {5, "This program was written to educate newcomers to home brewing about the"},
    {6, "dizzying array of equipment and supplies available in the home-brew hobby."},
    {7, "Please remember that brewing any alcohol in any form while under the age of"},
    {8, "21 is illegal."},
    {10, "Since 1978, U.S. federal law has exempted from tax the beer an adult brews"},
    {11, "for personal use, not for sale: 100 gallons a year, 200 for a household of"},
    {12, "two or more adults. State and local laws still apply. Home brewing is a fun"},
    {13, "and easy way to make that perfect beer with very little effort and cost."},
    {14, "So let's get right into the wonderful world of home brewing!"},
};

struct MenuEntry {
  int row;
  std::string_view text;
};

constexpr int kMenuEntryColumn = 20;
// The leading digits are plain text. They have to match the case numbers in runMainMenu, so moving
// an entry means changing both.
constexpr MenuEntry kMainMenuEntries[] = {
    {8, "1) Review necessary supplies"},        {9, "2) Review necessary brewing equipment"},
    {10, "3) Review recipes for home brewing"}, {11, "4) Review Beer Styles"},
    {12, "5) Sources for Supplies/Equipment"},  {13, "6) Exit the program"},
};
// The largest key readMenuKey accepts here; raise it together with a new entry and a new case, or
// the new digit is rejected.
constexpr int kMainMenuHighest = 6;

// Needs a freshly cleared screen: the top edge is drawn without a locate, at the cursor's home
// position.
void drawTitleFrame(con::Console& console) {
  console.setColor(colour::kLightMagenta, colour::kBlue, colour::kBlack);
  drawFrameEdge(console, kFrameTopLeft, kFrameTopRight);
  const std::string bar(1, kFrameVertical);
  for (int row = 2; row <= 14; ++row) {
    console.locate(row, 1);
    console.putLine(bar);
    console.locate(row, kFrameRightColumn);
    console.putLine(bar);
  }
  console.locate(15, 1);
  drawFrameEdge(console, kFrameBottomLeft, kFrameBottomRight);
  // The divider goes last, over the side bars of row 3.
  console.locate(3, 1);
  drawFrameEdge(console, kFrameDividerLeft, kFrameDividerRight);
}

// Title and credit share row 2. The 11-character title and the 5 of " By: " fill columns 19 to 34,
// and putText leaves the cursor on the row, so the credit starts at column 35. The right shaded
// block at column 71 limits its length.
void drawTitleBanner(con::Console& console) {
  console.setColor(colour::kLightBlue, colour::kBlack, colour::kBlack);
  console.locate(2, 19);
  console.putText(std::string(kTitleText) + " By: ");
  console.setColor(colour::kGrey, colour::kBlack, colour::kBlack);
  console.putLine(kCreditName);
  console.setColor(colour::kLightGreen, colour::kBlack, colour::kBlack);
  console.locate(2, 3);
  console.putLine(kShadedBlock);
  console.locate(2, 71);
  console.putLine(kShadedBlock);
}

void drawMainMenu(con::Console& console) {
  console.clearScreen();
  console.setColor(colour::kLightMagenta, colour::kBlack, colour::kLightBlue);
  console.locate(5, 36);
  console.putLine("Main Menu");
  console.locate(6, 36);
  // Nine single lines for the nine characters of "Main Menu", both from column 36.
  for (int i = 0; i < 9; ++i) console.putText("\xC4");
  console.locate(8, kMenuEntryColumn);
  console.setColor(colour::kYellow, colour::kBlack);
  for (const MenuEntry& entry : kMainMenuEntries) {
    console.locate(entry.row, kMenuEntryColumn);
    console.putLine(entry.text);
  }
  console.locate(16, 35);
  // Written once per drawing, which is why runMainMenu tells readMenuKey not to write a prompt of
  // its own.
  console.putLine("Choose One: ");
}

}  // namespace

void runGuide(con::Console& console) {
  showTitleScreen(console);
  runMainMenu(console);
}

// The frame goes first because the banner and the welcome text are written into its interior. Text
// from column 2 may reach column 78 before it would overwrite the right bar.
void showTitleScreen(con::Console& console) {
  console.clearScreen();
  drawTitleFrame(console);
  drawTitleBanner(console);
  console.setColor(colour::kLightCyan, colour::kBlack);
  for (const WelcomeLine& line : kWelcomeLines) {
    console.locate(line.row, 2);
    console.putLine(line.text);
  }
  console.playTune(kTitleTune);
  waitAnyKey(console);
}

// Sections return here after their last key wait, and the loop redraws the whole menu because they
// have cleared the screen.
void runMainMenu(con::Console& console) {
  for (;;) {
    drawMainMenu(console);
    console.playTune(kMenuTune);
    switch (readMenuKey(console, kMainMenuHighest, false)) {
      case 1:
        runSectionMenu(console, kSuppliesMenu);
        break;
      case 2:
        runSectionMenu(console, kEquipmentMenu);
        break;
      case 3:
        viewRecipeList(console);
        break;
      case 4:
        showTopic(console, kBeerStylesTopic);
        break;
      case 5:
        showTopic(console, kSourcesTopic);
        break;
      // readMenuKey returns only 1 to 6, so this is choice 6. No break is needed, since the
      // farewell screen doesn't return.
      default:
        showFarewellScreen(console);
    }
  }
}

// The three-colour call comes before the clear so that the main menu's light blue border is
// replaced with black as well. The box follows the clear because its top edge starts at the
// cursor.
void showFarewellScreen(con::Console& console) {
  console.setColor(colour::kBlack, colour::kBlack, colour::kBlack);
  console.clearScreen();
  drawBannerBox(console);
  console.setColor(colour::kLightBlue, colour::kBlue, colour::kBlack);
  console.locate(2, 18);
  console.putLine("Thank you for using The Tunvale!");
  // This call has to end the program itself: the function is declared [[noreturn]], so coming back
  // from here would be undefined behaviour.
  console.endProgram();
}

}  // namespace guide
