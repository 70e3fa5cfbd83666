#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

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
