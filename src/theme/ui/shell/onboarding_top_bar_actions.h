#pragma once

#include <QList>
#include <QWidget>

#include <functional>

// The theme, console and contact buttons of the onboarding frame's top bar,
// in that order, parented to `parent`:
// - theme: tooltip "Theme: System", "Theme: Light" or "Theme: Dark", one
//   icon per mode; a tap cycles system, light, dark;
// - console: tooltip "Show console", or "Hide console" (drawn active) while
//   the console is shown; a tap toggles it;
// - contact: tooltip "Contact us"; a tap runs `onHelp`, by default pushing
//   "/settings/contact" when a user is signed in and "/contact" otherwise.
QList<QWidget*> onboardingTopBarActions(QWidget* parent, std::function<void()> onHelp = {});
