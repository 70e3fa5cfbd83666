#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;
class ShimmerLoader;

// The frame of the connections pages shown over the whole window, outside
// the shell (proposal review, vendor locations): a title bar with a back
// button and the title, then the body in a vertical scroll area.
QWidget* connectionsRootFrame(
    const QString& title, QWidget* body, std::function<void()> onBack, QWidget* parent);

// Fills `page` with that frame around a column centred at most 1008 px wide
// (16 px margins, 32 below), whose items stand `spacing` apart.
struct ConnectionsRootColumn {
    QWidget* body = nullptr;
    QVBoxLayout* layout = nullptr;
};
ConnectionsRootColumn installConnectionsRootPage(
    QWidget* page, const QString& title, int spacing, std::function<void()> onBack);

// One sweep of the loading skeletons of those pages, in milliseconds.
inline constexpr int connectionsShimmerPeriodMs = 1600;

// A column filling `box` without margins, its items `spacing` apart.
QVBoxLayout* connectionsPlainColumn(QWidget* box, int spacing);
// One bar of those skeletons, `height` tall.
ShimmerLoader* connectionsShimmerBar(qreal height, QWidget* parent);
// Takes every item out of a rebuilt body; its widgets are deleted later.
void clearConnectionsBody(QVBoxLayout* layout);
