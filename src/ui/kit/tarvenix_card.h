#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"

#include <functional>

class ElegantIconButton;

// An action of a list card: an icon button when it has an icon and no
// label, a text button otherwise. Without onPressed it is disabled.
struct TarvenixCardAction {
    QString label;
    KitIcon icon = KitIcon::none;
    std::function<void()> onPressed;
};

// The general list card on the clean card surface (corners of 16, 16 pixels
// of padding): a leading component (an avatar), the title (two lines) and
// subtitle, an optional description (three lines), an optional content
// column and a row of actions. With more actions than maxVisibleActions it
// shows the first two and an overflow button whose kit popup holds the rest
// (a choice runs that action). Tappable when setTappable(true): activated().
class TarvenixCard : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString subtitle;
        QString description;
        QList<TarvenixCardAction> actions;
        int maxVisibleActions = 3;
    };

    explicit TarvenixCard(const Content& content, QWidget* leading = nullptr,
        QWidget* contentColumn = nullptr, QWidget* parent = nullptr);

    void setTappable(bool tappable);
    // Actions shown in the row and those in the overflow menu.
    QList<TarvenixCardAction> visibleActions() const;
    QList<TarvenixCardAction> hiddenActions() const;
    ElegantIconButton* overflowButton() const { return _overflow; }
    void runHiddenAction(int index) const;
    // Opens the overflow menu of the hidden actions (what the button does).
    void openOverflowMenu();

Q_SIGNALS:
    void activated();
    void overflowMenuRequested(QWidget* anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    Content _content;
    ElegantIconButton* _overflow = nullptr;
};
