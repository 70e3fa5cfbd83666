#pragma once

#include "ui/kit/kit_widget.h"

#include <QRectF>
#include <QString>

class QPainter;

// Draws a catalogue icon name at `rect` in the primary text colour of
// `context`: a glyph of the icon font for the glyph names, otherwise the
// brand picture of that name (the provider icon, or its monogram when the
// application ships no picture).
void connectorGlyph(QPainter& painter, const QWidget* context, const QRectF& rect, const QString& iconName);

// The code point of a glyph icon name in the outline icon font; 0 for a
// brand picture name.
char32_t connectorGlyphCodePoint(const QString& name);

struct ConnectorIconTileStyle {
    qreal containerSize;
    qreal borderRadius;
    qreal iconSize;
};

// The icon tile that starts every connector card and row: a small rounded
// square on the card background with a faint border and shadow, the glyph
// centred inside; smaller on an expanded window than on a narrow one.
class ConnectorIconTile : public KitWidget {
    Q_OBJECT
public:
    explicit ConnectorIconTile(const QString& iconName, QWidget* parent = nullptr);

    static const ConnectorIconTileStyle& _iconTileStyle(bool expanded);
    const QString& iconName() const { return _iconName; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _iconName;
};
