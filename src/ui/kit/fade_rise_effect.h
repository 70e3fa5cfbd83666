#pragma once

class QWidget;

// Brings a freshly placed widget in: it fades from transparent while rising
// into its place from `rise` of its height below (0.04 is 4 %), eased out,
// over `durationMs`. Drawing only moves; the layout is not touched. The
// effect removes itself at the end; it replaces any effect the widget had.
void fadeRiseIn(QWidget* widget, int durationMs, double rise);
// Takes a widget out: it fades to transparent over `durationMs`, then is
// hidden (the layout closes up only then) and the effect removed, so the
// widget shows whole when it is shown again.
void fadeOutAndHide(QWidget* widget, int durationMs);
