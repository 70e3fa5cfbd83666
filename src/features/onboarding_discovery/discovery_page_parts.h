#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The small views the discovery beat pages share.
namespace discovery_parts {
// The centred error view: the sentence, the failure's text (three lines at
// most) and "Retry".
QWidget* errorView(const QString& sentence, const QString& failure, std::function<void()> retry);
// The centred empty view: a heading, a line and one primary button.
QWidget* emptyView(const QString& heading, const QString& line, const QString& buttonText, bool enabled,
    std::function<void()> action);
// The page heading with the line under it.
QWidget* heroHeader(const QString& title, const QString& line);
// Deletes every item of `column`.
void clear(QVBoxLayout* column);
} // namespace discovery_parts
