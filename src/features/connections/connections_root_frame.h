#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// The frame of the connections pages shown over the whole window, outside
// the shell (proposal review, vendor locations): a title bar with a back
// button and the title, then the body in a vertical scroll area.
QWidget* connectionsRootFrame(
    const QString& title, QWidget* body, std::function<void()> onBack, QWidget* parent);
