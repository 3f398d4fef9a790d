// Drawing the reading matter: a topic's pages, each followed by a key wait, and the framed section menus.
#pragma once

#include "console/facade/console.h"
#include "guide/page_model.h"

namespace guide {

// Draws one line of a page: an explicit position first places the cursor, otherwise it continues there.
void drawPageLine(con::Console& console, const PageLine& line);

// Draws one page of a topic on a fresh screen: clear colours, clear, banner, title and rule, then its lines.
void drawPage(con::Console& console, const GuideTopic& topic, const ContentPage& page);

// Shows every page of the topic in order, with a key wait after each, the last one included.
void showTopic(con::Console& console, const GuideTopic& topic);

// Draws the framed menu, reads a choice from 1 to the number of entries and shows that topic.
void runSectionMenu(con::Console& console, const SectionMenu& menu);

}  // namespace guide
