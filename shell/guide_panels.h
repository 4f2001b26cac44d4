// The two on-screen keyboards as widgets of the main window: built once at
// start-up from the guide's element list, and wired to the guide's handlers.
#pragma once

#include "keyboard_guide.h"
#include "keycaps.h"

namespace fuwa {

class TFuwaForm1;

// Builds every element of one guide inside the main window and registers each
// by its name, so that the screen operations reach it. The guide panel is the
// window's own element: it only receives the colour and visibility listed.
void BuildGuidePanel(TFuwaForm1& form, const KeyGuide& guide);

// Hands the guide's shift and return clicks and its note's mouse presses and
// releases to the handlers; an error they raise goes to the error box.
void ConnectGuidePanel(TFuwaForm1& form, const KeyGuide& guide, KeyboardGuide& handlers);

}  // namespace fuwa
