#pragma once

class AppScaffold;

// The back keys application-wide: Alt+Left, the Back key and the mouse's
// back button, wherever they land, reach the back step of the page the
// person sees (see page_back for the step itself).

// Whether `scaffold` runs a back step: it shows Back, or has one of its own.
bool scaffoldHasBackStep(const AppScaffold* scaffold);

// Alt+Left, the Back key and the mouse's back button that reach `scaffold`
// (also from a child that leaves them) run its systemBack(); for a scaffold
// with a back step, once. Installs the pass below too.
void installScaffoldBackInput(AppScaffold* scaffold);

// Lets Alt+Left pass over a scroll area or a button (which read the arrows
// whatever the modifiers) on its way up to a page frame that goes back on
// it, and hands it from the bars around the pages to the page shown. Once
// per application; the page frames call it.
void installBackKeyPass();
