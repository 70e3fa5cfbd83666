#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the accounts page opens the streams page of a saved in-house or
// custom system: that page belongs to the connector setup pages, which set
// the opener when their module registers.
using CustomSystemStreamsOpener
    = std::function<void(QWidget* context, const QString& connectionId, const QString& title)>;

void setCustomSystemStreamsOpener(CustomSystemStreamsOpener opener);
// Pushes the page over `context`'s navigator; without an opener it only logs.
void openCustomSystemStreams(QWidget* context, const QString& connectionId, const QString& title);
