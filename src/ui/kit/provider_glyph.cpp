#include "ui/kit/provider_glyph.h"

#include "ui/kit/provider_icons.h"

#include <QPainter>

ProviderGlyph::ProviderGlyph(QString key, KitInk colour, qreal size, QWidget* parent)
    : KitWidget(parent)
    , _key(std::move(key))
    , _colour(colour)
    , _size(size)
{
    setProperty("providerKey", _key);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ProviderGlyph::sizeHint() const
{
    return { px(_size), px(_size) };
}

void ProviderGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = pxf(_size);
    ProviderIcons::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), _key, _colour.resolve(this));
}
