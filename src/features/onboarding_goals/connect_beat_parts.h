#pragma once

#include "shell/onboarding_chrome_shell.h"

#include <QString>
#include <QWidget>

#include <functional>

class LoadFaces;
class QVBoxLayout;

// The small views the connect, subjects, conditional connect and area cards
// pages share (the goals and brand kit pages lay themselves out alike).
namespace connect_parts {
// Fills `page` with the onboarding chrome of `frame` around `body`, centred
// in a scroll view at most 1008 pixels wide (24 by 20 pixels of insets).
void mountInChrome(QWidget* page, QWidget* body, OnboardingChromeShell::Options frame);
// The kit's load faces over `content` as these pages show them: the
// onboarding skeleton 24 pixels down while loading, a failure with "Retry"
// (the page names the failure's sentence as its title).
LoadFaces* loadFaces(QWidget* content);
// The page heading with the line under it (none when empty).
QWidget* heroHeader(const QString& title, const QString& line);
// The right-aligned footer: a hint line (kept hidden when empty) above one row of
// the skip text button (with a skip text) and the primary button.
QWidget* continueFooter(const QString& hint, const QString& buttonText, bool enabled,
    std::function<void()> onContinue, const QString& skipText = {}, bool skipEnabled = false,
    std::function<void()> onSkip = {});
// Deletes every item of `column` for a rebuild; the keyboard focus inside it
// goes to the rebuilt widget at the same place (KitLayouts::FocusPlace), so a
// choice made from the keyboard does not lose the leader's place.
void clear(QVBoxLayout* column);
} // namespace connect_parts
