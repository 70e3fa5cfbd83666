#pragma once

#include "ui/kit/kit_icons.h"

#include <QString>
#include <QWidget>

#include <functional>

class PageTopBar;
class QVBoxLayout;
class TextActionButton;

// What an editor shows when it has nothing to open: the icon above the
// message, centred, and "Try again" under them once setRetry() is called.
// The face of a studio frame's failure, and the body of the missing page.
class StudioMissingArtifactFace : public QWidget {
    Q_OBJECT
public:
    StudioMissingArtifactFace(KitIcon icon, const QString& message, QWidget* parent = nullptr);

    QString message() const { return _message; }
    // Offers "Try again" under the message, running `retry`.
    void setRetry(std::function<void()> retry);

private:
    QString _message;
    QVBoxLayout* _body = nullptr;
    TextActionButton* _retry = nullptr;
};

// The full page an editor route shows when it has nothing to open: the top
// bar with the kind ("Document", "Presentation"), whose back pops the route
// when it can, over the missing face.
class StudioMissingArtifactPage : public QWidget {
    Q_OBJECT
public:
    StudioMissingArtifactPage(
        const QString& kindLabel, KitIcon icon, const QString& message, QWidget* parent = nullptr);

    QString kindLabel() const { return _kindLabel; }
    QString message() const { return _face->message(); }
    PageTopBar* topBar() const { return _bar; }
    StudioMissingArtifactFace* face() const { return _face; }
    void setRetry(std::function<void()> retry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _kindLabel;
    PageTopBar* _bar = nullptr;
    StudioMissingArtifactFace* _face = nullptr;
};
