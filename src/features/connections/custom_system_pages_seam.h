#pragma once

#include <QString>

class QWidget;

// The streams page of a saved in-house or custom system belongs to the
// custom systems feature; until it registers one, nothing opens (logged).
// The page is pushed over `context`'s navigator.
void openCustomSystemStreamsPage(const QWidget* context, const QString& connectionId, const QString& title);

// Whether the workspace has camera feeds for the accounts page's cameras
// row: the demo camera source of the active persona layout answers it once
// that lands; until then, none (the row stays hidden).
bool accountsHasCameraFeeds();
