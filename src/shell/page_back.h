#pragma once

class QString;
class QWidget;

// The one back step of a page that has none of its own, whichever way it
// is asked for (the top bar's arrow, the narrow app bar's arrow, Alt+Left,
// the Back key, the mouse's back button): NavigationHistory::stepBack with
// the role's home as the last resort.
namespace page_back {

// The role's home for the window `from` shows in; never the sign-in page
// while the person is signed in (a held session just cleared, as after the
// last onboarding step, answers "/login" otherwise): there it is the
// width's home.
QString fallbackFor(QWidget* from);

// Runs the back step from `from` (a page, or a bar over it).
void run(QWidget* from);

} // namespace page_back
