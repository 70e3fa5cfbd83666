#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

struct MarkdownUrlBoxStyle {
    KitInsets margin = KitInsets::symmetric(0, 8);
    KitInsets padding = KitInsets::symmetric(16, 12);
    qreal radius = 12;
    qreal borderWidth = 1;
    qreal fillAlpha = 0.10; // of the secondary text colour
    qreal borderAlpha = 0.20;
    qreal linkIcon = 18;
    qreal linkIconAlpha = 0.80;
    qreal openIcon = 16;
    qreal openIconAlpha = 0.60;
    qreal gap = 12;
    TextSpec url { 14, 500, 0.2, 1.4 };
    int maxLines = 2;
    InteractionOverlay overlay = KitOverlay::standard;
};

namespace MarkdownUrlBoxStyles {
inline constexpr MarkdownUrlBoxStyle standard {};
} // namespace MarkdownUrlBoxStyles

// A line of a reply that is only a web address, shown as a tappable box: a
// link icon, the address (shortened to its first 27 and last 20 characters
// past 50, underlined in the accent colour, at most two lines) and an
// open-externally icon. A click emits activated() with the address.
class MarkdownUrlBox : public KitWidget {
    Q_OBJECT
public:
    explicit MarkdownUrlBox(const QString& url, QWidget* parent = nullptr,
        const MarkdownUrlBoxStyle& style = MarkdownUrlBoxStyles::standard);

    QString url() const { return _url; }
    QString displayText() const { return _display; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated(const QString& url);

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(_url); }

private:
    qreal textWidth(qreal width) const;
    // The address broken into at most maxLines lines, the last elided.
    QStringList lines(qreal width) const;

    MarkdownUrlBoxStyle _style;
    QString _url;
    QString _display;
};
