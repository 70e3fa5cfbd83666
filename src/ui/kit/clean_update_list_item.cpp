#include "ui/kit/clean_update_list_item.h"

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/list_item_format.h"
#include "ui/kit/provider_icons.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/shadow_underlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
struct UpdateCardStyle {
    qreal radius = 16;
    KitInsets bodyPadding = KitInsets::symmetric(20, 16);
    qreal tile = 32;
    qreal tilePadding = 6;
    qreal tileRadius = 4;
    qreal tileAlpha = 0.15;
    qreal headerGap = 12;
    TextSpec title { 13, 600, 0.5, 1.35 };
    TextSpec byline { 11, 300, 0.2, 1.4 };
    TextSpec chip { 11, 600, 0.2, 1.3 };
    KitInsets chipPadding = KitInsets::symmetric(8, 3);
    qreal chipRadius = 4;
    qreal chipAlpha = 0.12;
    qreal chipGap = 8;
    qreal chevron = 18;
    qreal summaryGap = 12;
    TextSpec summary { 14, 400, 0.2, 1.4 };
    qreal thumbWidth = 96;
    qreal thumbHeight = 72;
    qreal thumbRadius = 4;
    qreal thumbGap = 12;
    KitInsets footerPadding = KitInsets::symmetric(16, 8);
    qreal footerIcon = 16;
    qreal footerIconGap = 6;
    TextSpec importance { 12, 600, 0.2, 1.3 };
    TextSpec score { 11, 500, 0.2, 1.3 };
    TextSpec reason { 11, 400, 0.2, 1.3 };
};
constexpr UpdateCardStyle cardStyle {};
} // namespace

struct CleanUpdateListItem::Geometry {
    QRectF body;
    QRectF tile;
    QRectF title;
    QRectF byline;
    QRectF chip;
    QRectF chevron;
    QRectF summary;
    QRectF thumbnail;
    QRectF footer;
    qreal height = 0;
};

CleanUpdateListItem::CleanUpdateListItem(const Content& content, QWidget* parent)
    : KitWidget(parent)
    , _content(content)
{
    setClickable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(content.title);
    if (!content.thumbnailUrl.isEmpty())
        _thumbState = ThumbnailState::loading;
    auto* underlay = new ShadowUnderlay(this, [this] {
        BoxDecoration d = AppTheme::cleanCardDecorationThemed(
            this, { std::nullopt, std::nullopt, cardStyle.radius * zoom(), std::nullopt });
        return d;
    });
    // The card paints its decoration's fill over its whole box.
    underlay->setOpaqueTarget(true);
}

QString CleanUpdateListItem::developmentChipText() const
{
    if (_content.developmentCount <= 1)
        return {};
    return QStringLiteral("+") + QString::number(_content.developmentCount - 1) + QStringLiteral(" more");
}

QString CleanUpdateListItem::importanceLabel() const
{
    return _content.importance ? ListItemFormat::importanceLabel(*_content.importance) : QString();
}

QString CleanUpdateListItem::scoreText() const
{
    return _content.importance ? ListItemFormat::scoreText(*_content.importance) : QString();
}

void CleanUpdateListItem::setThumbnail(const QImage& image)
{
    _thumb = image;
    _thumbState = image.isNull() ? ThumbnailState::failed : ThumbnailState::loaded;
    invalidatePaintCache();
    update();
}

void CleanUpdateListItem::showEvent(QShowEvent* event)
{
    KitWidget::showEvent(event);
    if (_thumbState == ThumbnailState::loading && !_requested) {
        _requested = true;
        KitImageSource::fetch(
            _content.thumbnailUrl, this, [this](const QImage& image) { setThumbnail(image); });
    }
}

CleanUpdateListItem::Geometry CleanUpdateListItem::layoutFor(qreal width) const
{
    const auto& s = cardStyle;
    Geometry g;
    const qreal left = pxf(s.bodyPadding.left), top = pxf(s.bodyPadding.top);
    const qreal right = width - pxf(s.bodyPadding.right);
    g.tile = QRectF(left, top, pxf(s.tile), pxf(s.tile));
    g.chevron = QRectF(right - pxf(s.chevron), 0, pxf(s.chevron), pxf(s.chevron));
    qreal columnRight = g.chevron.left() - pxf(s.chipGap);
    const QString chip = developmentChipText();
    if (!chip.isEmpty()) {
        const qreal cw = KitPaint::textWidth(this, s.chip, chip) + pxf(s.chipPadding.horizontal());
        const qreal ch = KitPaint::lineHeight(this, s.chip) + pxf(s.chipPadding.vertical());
        g.chip = QRectF(columnRight - cw, 0, cw, ch);
        columnRight = g.chip.left() - pxf(s.chipGap);
    }
    const qreal colX = g.tile.right() + pxf(s.headerGap);
    const qreal colW = qMax<qreal>(0, columnRight - colX);
    const qreal titleH = KitPaint::measureText(this, s.title, _content.title, colW, 2).height();
    const qreal bylineH = KitPaint::lineHeight(this, s.byline);
    g.title = QRectF(colX, top, colW, titleH);
    g.byline = QRectF(colX, top + titleH, colW, bylineH);
    const qreal headerH = qMax(g.tile.height(), titleH + bylineH);
    g.chevron.moveTop(top + (headerH - g.chevron.height()) / 2);
    if (!g.chip.isNull())
        g.chip.moveTop(top + (headerH - g.chip.height()) / 2);
    if (g.tile.height() < headerH)
        g.tile.moveTop(top + (headerH - g.tile.height()) / 2);
    qreal y = top + headerH;

    const bool hasSummary = !_content.summary.trimmed().isEmpty();
    const bool hasThumb = !_content.thumbnailUrl.isEmpty();
    const QSizeF thumb(pxf(s.thumbWidth), pxf(s.thumbHeight));
    if (hasSummary || hasThumb) {
        y += pxf(s.summaryGap);
        if (hasThumb) {
            g.thumbnail = QRectF(QPointF(left, y), thumb);
            if (hasSummary) {
                const qreal sx = g.thumbnail.right() + pxf(s.thumbGap);
                const qreal sh
                    = KitPaint::measureText(this, s.summary, _content.summary, right - sx, 3).height();
                g.summary = QRectF(sx, y, right - sx, sh);
                y += qMax(sh, thumb.height());
            } else {
                y += thumb.height();
            }
        } else {
            const qreal sh
                = KitPaint::measureText(this, s.summary, _content.summary, right - left, 2).height();
            g.summary = QRectF(left, y, right - left, sh);
            y += sh;
        }
    }
    y += pxf(s.bodyPadding.bottom);
    g.body = QRectF(0, 0, width, y);
    if (_content.importance) {
        const qreal fh = qMax(KitPaint::lineHeight(this, s.importance), pxf(s.footerIcon))
            + pxf(s.footerPadding.vertical());
        g.footer = QRectF(0, y, width, fh);
        y += fh;
    }
    g.height = y;
    return g;
}

QSize CleanUpdateListItem::sizeHint() const
{
    return { px(420), heightForWidth(px(420)) };
}

int CleanUpdateListItem::heightForWidth(int width) const
{
    return int(std::ceil(layoutFor(width).height));
}

void CleanUpdateListItem::mousePressEvent(QMouseEvent* event)
{
    // Only the body takes clicks; the footer band is information.
    if (_content.importance && event->position().y() >= layoutFor(width()).footer.top()) {
        event->accept();
        return;
    }
    KitWidget::mousePressEvent(event);
}

void CleanUpdateListItem::paintThumbnail(QPainter& p, const QRectF& r) const
{
    const auto& s = cardStyle;
    p.save();
    const QPainterPath clip = KitPaint::roundedRect(r, pxf(s.thumbRadius));
    p.setClipPath(clip);
    p.fillPath(clip, AppTheme::bgSecondary(this));
    if (_thumbState == ThumbnailState::loaded) {
        const QSizeF scaled = QSizeF(_thumb.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(r.center().x() - scaled.width() / 2, r.center().y() - scaled.height() / 2,
            scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, _thumb);
    } else if (_thumbState == ThumbnailState::failed) {
        const qreal g = pxf(20);
        KitIcons::paint(p, QRectF(r.center().x() - g / 2, r.center().y() - g / 2, g, g), KitIcon::image,
            AppTheme::txtSecondary(this));
    }
    if (_content.isVideo) {
        const qreal d = pxf(28);
        const QRectF circle(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::shade(115));
        p.drawEllipse(circle);
        const qreal g = pxf(15);
        KitIcons::paint(p, QRectF(circle.center().x() - g / 2 + pxf(1), circle.center().y() - g / 2, g, g),
            KitIcon::play, QColor(AppTheme::inkOnFill));
    }
    p.restore();
}

void CleanUpdateListItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintCached(p, qHashMulti(0, isPressed(), isHovered()), [this](QPainter& q) { paintCard(q); });
    if (showsFocusRing())
        KitPaint::focusRing(p, this, rect(), pxf(cardStyle.radius));
}

void CleanUpdateListItem::paintCard(QPainter& p) const
{
    const auto& s = cardStyle;
    const Geometry g = layoutFor(width());
    const qreal radius = pxf(s.radius);
    BoxDecoration deco
        = AppTheme::cleanCardDecorationThemed(this, { std::nullopt, std::nullopt, radius, std::nullopt });
    deco.shadows.clear();
    paintDecoration(p, rect(), deco);
    const QPainterPath shape = KitPaint::roundedRect(rect(), radius);
    p.save();
    p.setClipPath(shape);
    KitPaint::stateOverlay(p, this, QRectF(g.body));

    const QColor accent = QColor::fromRgba(AppTheme::accent);
    p.fillPath(KitPaint::roundedRect(g.tile, pxf(s.tileRadius)), AppTheme::withAlpha(accent, s.tileAlpha));
    const qreal tp = pxf(s.tilePadding);
    ProviderIcons::paint(p, g.tile.adjusted(tp, tp, -tp, -tp), _content.platform, accent,
        QStringLiteral("assets/icons/website.svg"));
    KitPaint::drawText(
        p, this, s.title, _content.title, g.title.topLeft(), g.title.width(), AppTheme::txtPrimary(this), 2);
    KitPaint::drawText(p, this, s.byline, ListItemFormat::authorAndDate(_content.author, _content.date),
        g.byline.topLeft(), g.byline.width(), AppTheme::txtTertiary(this), 1);
    if (!g.chip.isNull()) {
        p.fillPath(
            KitPaint::roundedRect(g.chip, pxf(s.chipRadius)), AppTheme::withAlpha(accent, s.chipAlpha));
        p.setFont(KitPaint::font(this, s.chip));
        p.setPen(accent);
        p.drawText(g.chip, Qt::AlignCenter, developmentChipText());
    }
    KitIcons::paint(p, g.chevron, KitIcon::chevronRight, AppTheme::txtTertiary(this));
    if (!g.thumbnail.isNull())
        paintThumbnail(p, g.thumbnail);
    if (!g.summary.isNull())
        KitPaint::drawText(p, this, s.summary, _content.summary, g.summary.topLeft(), g.summary.width(),
            AppTheme::txtPrimary(this), g.thumbnail.isNull() ? 2 : 3);

    if (_content.importance) {
        const double score = *_content.importance;
        p.fillRect(g.footer, AppTheme::bgSecondary(this));
        const QColor tone = ListItemFormat::importanceColour(score, this);
        const qreal cy = g.footer.center().y();
        qreal x = pxf(s.footerPadding.left);
        const qreal icon = pxf(s.footerIcon);
        KitIcons::paint(p, QRectF(x, cy - icon / 2, icon, icon), KitIcon::trendingUp, tone);
        x += icon + pxf(s.footerIconGap);
        const QString label = importanceLabel();
        const qreal lh = KitPaint::lineHeight(this, s.importance);
        KitPaint::drawText(p, this, s.importance, label, QPointF(x, cy - lh / 2), width() - x, tone, 1);
        x += KitPaint::textWidth(this, s.importance, label) + pxf(6);
        const QString scoreLabel = scoreText();
        const qreal sh = KitPaint::lineHeight(this, s.score);
        KitPaint::drawText(p, this, s.score, scoreLabel, QPointF(x, cy - sh / 2), width() - x,
            AppTheme::txtTertiary(this), 1);
        x += KitPaint::textWidth(this, s.score, scoreLabel);
        if (!_content.relevanceReason.isEmpty()) {
            x += pxf(8);
            const qreal rh = KitPaint::lineHeight(this, s.reason);
            KitPaint::drawText(p, this, s.reason, _content.relevanceReason, QPointF(x, cy - rh / 2),
                width() - pxf(s.footerPadding.right) - x, AppTheme::txtSecondary(this), 1);
        }
    }
    p.restore();
}
