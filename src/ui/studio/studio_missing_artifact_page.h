#pragma once

#include "ui/kit/kit_icons.h"

#include <QString>
#include <QWidget>

#include <functional>

class PageTopBar;
class KitLabel;
class QVBoxLayout;
class TextActionButton;

// The full page an editor route shows when it has nothing to open: the top
// bar with the kind ("Document", "Presentation"), whose back pops the route
// when it can, and the icon above the message, centred.
class StudioMissingArtifactPage : public QWidget {
    Q_OBJECT
public:
    StudioMissingArtifactPage(
        const QString& kindLabel, KitIcon icon, const QString& message, QWidget* parent = nullptr);

    QString kindLabel() const { return _kindLabel; }
    QString message() const { return _message; }
    PageTopBar* topBar() const { return _bar; }
    // Offers "Try again" under the message, running `retry`.
    void setRetry(std::function<void()> retry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _kindLabel;
    QString _message;
    PageTopBar* _bar = nullptr;
    QVBoxLayout* _body = nullptr;
    TextActionButton* _retry = nullptr;
};
