#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_widget.h"

#include <QRectF>
#include <QString>

class QPainter;

// Draws a catalogue icon name at `rect` in the primary text colour of
// `context`: a glyph of the icon font for the glyph names, otherwise the
// brand picture of that name (the provider icon, or its monogram when the
// application ships no picture). A glyph the icon font cannot draw (the font
// not installed) and a brand without an entry show the initial of `label`
// (of the icon name without one).
void connectorGlyph(QPainter& painter, const QWidget* context, const QRectF& rect, const QString& iconName,
    const QString& label = {});

// Whether `connectorGlyph` draws the icon itself rather than the initial.
bool connectorGlyphDrawable(const QString& iconName);

// The icon name a tile shows for a connector key (a health issue's product
// key or provider): the catalogue's icon for it, by product, vendor tag or
// platform; else the key's own picture or glyph when `connectorGlyph` has
// one ("instagram", whose entry is keyed by its vendor); else "link".
QString connectorIconNameOrOwn(const QString& key);

// The initial shown in place of an icon that cannot be drawn.
QString connectorMonogram(const QString& iconName, const QString& label);

// The code point of an icon name in the outline icon font: a glyph name's,
// or a picture's that the font draws in place of a file
// (`connectorPictureGlyph`); 0 for any other brand picture name.
char32_t connectorGlyphCodePoint(const QString& name);

// The icon font's glyph for a picture name the application has no file of
// ("target", the cameras row's); 0 for any other name.
char32_t connectorPictureGlyph(const QString& name);

// The neutral glyph shown in place of a logo for a provider the application
// has no brand picture of (mail for the mail providers, a people glyph for a
// CRM, ...), the same on every page that lists providers; KitIcon::none for
// a provider without one. The key is compared in lower case.
KitIcon providerGlyph(const QString& provider);

struct ConnectorIconTileStyle {
    qreal containerSize;
    qreal borderRadius;
    qreal iconSize;
};

// The icon tile that starts every connector card and row: a small rounded
// square on the card background with a faint border and shadow, the glyph
// centred inside; smaller on an expanded window than on a narrow one.
// `label` (the entry's title) gives the initial shown when the glyph cannot
// be drawn.
class ConnectorIconTile : public KitWidget {
    Q_OBJECT
public:
    explicit ConnectorIconTile(const QString& iconName, QWidget* parent = nullptr, const QString& label = {});

    static const ConnectorIconTileStyle& _iconTileStyle(bool expanded);
    const QString& iconName() const { return _iconName; }
    QSize sizeHint() const override;
    // Whether the tile's picture for the expanded or the narrow form is
    // drawn and kept (the tile draws the other form's ahead after a paint).
    bool hasPictureFor(bool expanded) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int sideFor(bool expanded) const;
    QString faceKey(bool expanded, QSize size) const;
    QString pictureKey(bool expanded, QSize size) const;
    QPixmap face(bool expanded, QSize size) const;
    QPixmap picture(const QString& key, bool expanded, QSize size) const;

    QString _iconName;
    QString _label;
    bool _aheadPending = false;
    // The look of the shown form after whose paint the other form's picture
    // was drawn ahead.
    QString _aheadFor;
};
