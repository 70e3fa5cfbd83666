#pragma once

class QWidget;

// How long the screen `widget` is shown on holds one frame, in whole
// milliseconds rounded up (60 Hz: 17). A refresh rate the screen does not
// tell, or one outside 30 to 240 Hz, counts as the nearer of 60, 30 and 240.
int screenRefreshMs(const QWidget* widget);
