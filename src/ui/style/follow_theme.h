#pragma once

#include <functional>

class QColor;
class QWidget;

// Runs `apply` now and again whenever the application theme changes (each
// step of a switch included), for as long as `widget` lives: palettes and
// style sheets of plain Qt widgets follow the theme through it.
void followTheme(QWidget* widget, std::function<void()> apply);

// The text colour of a plain Qt widget (its palette's WindowText) from
// `ink`, read at the widget, now and after every theme change.
void followThemeInk(QWidget* widget, std::function<QColor(const QWidget*)> ink);

// Runs `apply` now and again whenever the zoom in force at `widget` may have
// changed (a zoom change, the widget shown or moved under another parent),
// for as long as `widget` lives: fixed sizes and fonts of plain Qt widgets
// follow the zoom through it (read the factor with ZoomScope::px inside).
void followZoom(QWidget* widget, std::function<void()> apply);
