#pragma once

#include <QString>

class QWidget;

// The page listing what a saved custom system feeds, for the connection
// `connectionId`, titled `title`. Null until that page is in the build: the
// callers then open nothing.
QWidget* makeCustomSystemStreamsPage(const QString& connectionId, const QString& title);
