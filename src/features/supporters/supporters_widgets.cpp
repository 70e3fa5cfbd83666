#include "features/supporters/supporters_widgets.h"

#include "features/supporters/image_fetch.h"
#include "features/supporters/qr_image.h"
#include "features/supporters/supporters_colours.h"
#include "navigation/router.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/page_width_band.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace supporters_widgets {

int px(const QWidget* w, qreal v)
{
    return ZoomScope::px(w, v);
}

QVBoxLayout* column(QWidget* owner, int spacing, int margin)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

void fill(QWidget* page, QWidget* child)
{
    column(page)->addWidget(child);
}

QScrollArea* scrolling(QWidget* content)
{
    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    return scroll;
}

KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour)
{
    auto* l = new KitLabel(text, spec, colour);
    l->setMaxLines(0);
    return l;
}

KitLabel* secondary(const QString& text)
{
    return label(text, KitText::small, ink(&AppTheme::txtSecondary));
}

ElegantCard* card(QWidget* child)
{
    return new ElegantCard(child, CardStyle {}, nullptr);
}

QWidget* skeletonRows(int count, qreal height)
{
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, 12);
    for (int i = 0; i < count; ++i)
        layout->addWidget(new ShimmerLoader(height));
    layout->addStretch();
    return body;
}

QColor statusColour(const QWidget* w, SupporterStatus status)
{
    switch (status) {
    case SupporterStatus::pending:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::pending));
    case SupporterStatus::confirmed:
        return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::confirmed));
    case SupporterStatus::declined:
        return AppTheme::txtSecondary(w);
    case SupporterStatus::suspended:
    case SupporterStatus::terminated:
        break;
    }
    return AppTheme::accentAdapted(w, QColor::fromRgba(supporters_colours::ended));
}

Pill::Pill(const QString& text, QColor colour, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _colour(std::move(colour))
{
    QFont f = font();
    f.setPixelSize(px(this, 12));
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setFixedSize(fontMetrics().horizontalAdvance(_text) + px(this, 20), px(this, 22));
}

void Pill::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = _colour;
    tint.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    p.setPen(_colour);
    p.drawText(rect(), Qt::AlignCenter, _text);
}

QWidget* rootFrame(QWidget* page, const QString& title, QWidget* body)
{
    auto* holder = new QWidget;
    QHBoxLayout* hh = new QHBoxLayout(holder);
    hh->addStretch();
    hh->addWidget(body, 1);
    hh->addStretch();
    auto* frame = new QWidget;
    QVBoxLayout* f = column(frame, 0);
    auto* bar = new QWidget;
    QHBoxLayout* b = row(px(page, 8));
    bar->setLayout(b);
    b->setContentsMargins(px(page, 12), px(page, 10), px(page, 12), px(page, 10));
    auto* back = new ElegantIconButton(KitIcon::arrowLeft, QStringLiteral("Back"));
    QObject::connect(back, &ElegantIconButton::activated, page, [page] {
        if (Router* router = routerFor(page))
            router->backOr(QStringLiteral("/"));
    });
    b->addWidget(back, 0, Qt::AlignVCenter);
    KitLabel* heading = label(title, KitText::title);
    heading->setMaxLines(1);
    b->addWidget(heading, 0, Qt::AlignVCenter);
    b->addStretch();
    f->addWidget(bar);
    auto* band = new PageWidthBand(scrolling(holder));
    f->addWidget(band, 1);
    return frame;
}

} // namespace supporters_widgets

// --- SupportersAvatar ---------------------------------------------------

SupportersAvatar::SupportersAvatar(int logicalSize, QWidget* parent)
    : QWidget(parent)
    , _size(logicalSize)
{
    setFixedSize(supporters_widgets::px(this, logicalSize), supporters_widgets::px(this, logicalSize));
}

void SupportersAvatar::setLetters(const QString& letters, const QColor& ring)
{
    _letters = letters;
    _ring = ring;
    update();
}

void SupportersAvatar::setImageUrl(const std::optional<QString>& url)
{
    const QString address = url.value_or(QString());
    if (address == _url)
        return;
    _url = address;
    _image = QImage();
    update();
    if (address.isEmpty())
        return;
    QPointer<SupportersAvatar> self(this);
    supporters::fetchImage(QUrl(address), this, [self, address](const QImage& image) {
        if (self && self->_url == address) {
            self->_image = image;
            self->update();
        }
    });
}

void SupportersAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!_image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(box);
        p.setClipPath(clip);
        p.drawImage(box,
            _image.scaled(box.size().toSize() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding,
                Qt::SmoothTransformation));
        return;
    }
    const QColor accent = _ring.isValid()
        ? _ring
        : AppTheme::accentAdapted(this, QColor::fromRgba(supporters_colours::indigo));
    QColor tint = accent;
    tint.setAlphaF(0.12);
    p.setBrush(tint);
    p.setPen(QPen(accent, 1.5));
    p.drawEllipse(box);
    QFont f = font();
    f.setPixelSize(int(height() * 0.4));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(accent);
    p.drawText(rect(), Qt::AlignCenter, _letters);
}

// --- QrView ---------------------------------------------------------------

QrView::QrView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(supporters_widgets::px(this, 200), supporters_widgets::px(this, 200));
}

void QrView::setCard(const std::optional<supporters::TarvenixCard>& card)
{
    const QString key = card ? card->qrCode + card->qrCodeDataUrl.value_or(QString()) : QString();
    if (key == _source)
        return;
    _source = key;
    _image = QImage();
    if (card) {
        const supporters::QrSource source = supporters::qrSource(*card);
        _image = source.image;
        if (source.image.isNull() && source.remote) {
            QPointer<QrView> self(this);
            supporters::fetchImage(*source.remote, this, [self, key](const QImage& image) {
                if (self && self->_source == key) {
                    self->_image = image;
                    self->update();
                }
            });
        }
    }
    update();
}

void QrView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), supporters_widgets::px(this, 8), supporters_widgets::px(this, 8));
    if (!_image.isNull()) {
        p.fillPath(clip, QColor::fromRgba(supporters_colours::qrPaper));
        p.setClipPath(clip);
        p.drawImage(QRectF(rect()), _image);
        return;
    }
    p.fillPath(clip, AppTheme::bgSecondary(this));
    p.setPen(QPen(AppTheme::bdrLight(this), 1));
    p.drawPath(clip);
    // A faint QR glyph: three finder squares.
    QColor glyph = AppTheme::txtTertiary(this);
    glyph.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    const qreal s = width() / 5.0;
    const QPointF origin((width() - 3 * s) / 2, (height() - 3 * s) / 2);
    for (const QPointF& at : { origin, origin + QPointF(2 * s, 0), origin + QPointF(0, 2 * s) })
        p.drawRoundedRect(QRectF(at, QSizeF(s * 0.9, s * 0.9)), 3, 3);
}
