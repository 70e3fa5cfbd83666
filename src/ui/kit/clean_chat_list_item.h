#pragma once

#include "ui/kit/kit_widget.h"

#include <QDateTime>

class QPainter;

// A conversation row: its SVG icon, the title with the relative time of its
// last update, an optional two-line preview and a chevron. Emits activated().
class CleanChatListItem : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString preview;
        QString iconAsset = QStringLiteral("assets/icons/conversation.svg");
        QDateTime time;
    };

    explicit CleanChatListItem(const Content& content, QWidget* parent = nullptr);

    const Content& content() const { return _content; }
    QString timeLabel() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // The row as the widget draws it, for lists that paint their rows in
    // place of holding a widget each: into `rect`, with the theme and zoom
    // of `context` and the hover tint when `hovered`.
    static void paintRow(
        QPainter& p, const QWidget* context, const QRect& rect, const Content& content, bool hovered);
    static int heightFor(const QWidget* context, const Content& content, int width);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }

private:
    Content _content;
};
