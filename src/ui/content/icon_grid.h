#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"
#include "ui/style/fixed_colours.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One entry of an IconGrid.
struct IconGridItem {
    QString icon; // asset name: drawn from "assets/icons/<icon>.svg"
    QString label;
    KitIcon fallback = KitIcon::none; // drawn where the application ships no such picture
    std::function<void()> onTap;
    bool showBadge = false;
    std::optional<QColor> badgeColor; // 0xFFD97548 when none
};

struct IconGridStyle {
    int columns = 4;
    qreal iconSize = 24;
    qreal spacing = 16; // between columns
    qreal runSpacing = 20; // between rows
    qreal iconOpacity = 0.8;
    qreal labelOpacity = 0.8;
    TextSpec label { 12, 400, 0.2, 1.4 };
    qreal itemPadding = 6;
    qreal labelGap = 8;
    qreal radius = 6;
    qreal badge = 10;
    qreal badgeOverlap = 4;
    qreal badgeBorder = 1.5;
    QRgb defaultBadge = AppTheme::accent;
    InteractionOverlay overlay = KitOverlay::standard;
};

namespace IconGridStyles {
inline constexpr IconGridStyle standard {};
} // namespace IconGridStyles

// Labelled icons in rows of four: each item is (width − 3 × 16) / 4 wide,
// rows 20 pixels apart. An item shows its SVG icon tinted in the primary
// text colour at 80 %, an optional dot badge on the icon's top-right corner,
// and its label on one line (secondary text colour at 80 %, elided); a click
// calls its onTap.
class IconGrid : public KitWidget {
    Q_OBJECT
public:
    explicit IconGrid(QList<IconGridItem> items, QWidget* parent = nullptr,
        const IconGridStyle& style = IconGridStyles::standard);

    void setItems(QList<IconGridItem> items);
    const QList<IconGridItem>& items() const { return _items; }

    static QString iconAssetPath(const QString& icon);
    QColor badgeColour(int index) const;

    // Geometry at the current width, for painting and tests.
    qreal itemWidth() const { return itemWidthFor(width()); }
    QRectF itemRect(int index) const;
    QRectF iconRect(int index) const;
    QRectF badgeRect(int index) const;
    int indexAt(const QPointF& pos) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    qreal itemWidthFor(qreal width) const;
    qreal itemHeight() const;
    QRectF itemRectFor(int index, qreal width) const;

    IconGridStyle _style;
    QList<IconGridItem> _items;
    int _hovered = -1;
    int _pressed = -1;
};
