#pragma once

#include "ui/kit/kit_widget.h"
#include "ui/style/fixed_colours.h"

#include <QDateTime>

// A notification row: the icon of its type, the title (medium while
// unread), the body, the relative time and, while unread, a purple dot; the
// row is shaded on the secondary surface while unread. Emits activated().
class CleanNotificationListItem : public KitWidget {
    Q_OBJECT
public:
    static constexpr QRgb unreadPurple = AppTheme::unreadPurple;

    struct Content {
        QString title;
        QString body;
        QDateTime time;
        bool read = false;
        QString type;
    };

    explicit CleanNotificationListItem(const Content& content, QWidget* parent = nullptr);

    const Content& content() const { return _content; }
    void setRead(bool read);
    // Whether it holds focus that the keyboard brought (it shows the ring);
    // a list that makes the row again gives the new one focus the same way.
    using KitWidget::showsFocusRing;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    qreal columnWidth(qreal width) const;
    void paintRow(QPainter& p, const QString& time) const;
    Content _content;
};
