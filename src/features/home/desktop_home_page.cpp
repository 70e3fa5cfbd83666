#include "features/home/desktop_home_page.h"

#include "config/brand_config.h"
#include "ui/composer/prompt_suggestions.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/floating_composer_session.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

struct PromptTileStyle {
    qreal radius = 16;
    qreal padH = 18;
    qreal padV = 12;
    qreal borderWidth = 0.5;
    qreal borderRest = 0.10;
    qreal borderHover = 0.20;
    // Light theme only: the shadow in the subtle overlay colour.
    qreal shadowRest = 0.03, shadowHover = 0.07;
    qreal shadowDyRest = 1, shadowDyHover = 3;
    qreal shadowBlurRest = 6, shadowBlurHover = 16;
    TextSpec label { 15, 400, 0, 1.3 };
    int maxLines = 2;
};
constexpr PromptTileStyle tileStyle {};

qreal mix(qreal from, qreal to, qreal t)
{
    return from + (to - from) * t;
}

// The brand's monogram tinted in the primary text colour at half opacity;
// the brand's initial in a ring when the brand has no monogram asset.
class HomeMonogram : public QWidget {
public:
    explicit HomeMonogram(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(0.5);
        const QColor colour = AppTheme::txtPrimary(this);
        const QRectF box = rect();
        if (KitIcons::paintSvg(p, box, BrandConfig::asset(QStringLiteral("monogram.svg")), colour))
            return;
        const qreal stroke = qMax<qreal>(1, box.width() / 32);
        p.setPen(QPen(colour, stroke));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(stroke, stroke, -stroke, -stroke));
        QFont f = KitPaint::font(this, TextSpec { 52, 700, 0, 1.0 });
        f.setPixelSize(qMax(1, int(box.height() * 0.5)));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, BrandConfig::appName().left(1).toUpper());
    }
};

} // namespace

PromptTile::PromptTile(InteractionPreset preset, QWidget* parent)
    : KitWidget(parent)
    , _preset(std::move(preset))
{
    setClickable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_preset.label);
    _hover = new KitAnimation(this, 0.0);
    connect(_hover, &KitAnimation::valueChanged, this, &PromptTile::lookChanged);
}

std::optional<BoxShadow> PromptTile::shadow() const
{
    if (AppTheme::isDark(this))
        return std::nullopt;
    const qreal t = hoverProgress();
    BoxShadow shadow;
    shadow.color = AppTheme::subtleOverlay(this, mix(tileStyle.shadowRest, tileStyle.shadowHover, t));
    shadow.offset = QPointF(0, pxf(mix(tileStyle.shadowDyRest, tileStyle.shadowDyHover, t)));
    shadow.blur = pxf(mix(tileStyle.shadowBlurRest, tileStyle.shadowBlurHover, t));
    return shadow;
}

qreal PromptTile::hoverProgress() const
{
    return _hover->value();
}

qreal PromptTile::borderOpacity() const
{
    return mix(tileStyle.borderRest, tileStyle.borderHover, hoverProgress());
}

void PromptTile::interactionChanged()
{
    const qreal target = isHovered() ? 1.0 : 0.0;
    if (_hover->target() != target)
        _hover->animateTo(target, hoverMs, QEasingCurve::InOutQuad);
    update();
}

int PromptTile::heightForLabel(int width) const
{
    const qreal textWidth = qMax<qreal>(0, width - 2 * pxf(tileStyle.padH));
    const QSizeF text
        = KitPaint::measureText(this, tileStyle.label, _preset.label, textWidth, tileStyle.maxLines);
    return int(std::ceil(text.height() + 2 * pxf(tileStyle.padV)));
}

void PromptTile::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BoxDecoration box;
    box.fill = AppTheme::bgCard(this);
    box.border = AppTheme::withAlpha(AppTheme::bdrNeutral(this), borderOpacity());
    box.borderWidth = tileStyle.borderWidth;
    box.setRadius(pxf(tileStyle.radius));
    // The shadow reaches past the tile: the page paints it underneath.
    paintDecoration(p, rect(), box);

    const qreal textWidth = qMax<qreal>(0, width() - 2 * pxf(tileStyle.padH));
    const QSizeF textSize
        = KitPaint::measureText(this, tileStyle.label, _preset.label, textWidth, tileStyle.maxLines);
    const qreal top = qMax<qreal>(pxf(tileStyle.padV), (height() - textSize.height()) / 2);
    KitPaint::drawText(p, this, tileStyle.label, _preset.label, QPointF(pxf(tileStyle.padH), top), textWidth,
        AppTheme::txtPrimary(this), tileStyle.maxLines, Qt::AlignHCenter);
}

DesktopHomePage::DesktopHomePage(HomeServices services, QWidget* parent, PromptLook look)
    : QWidget(parent)
    , _session(&services.composer())
{
    _monogram = new HomeMonogram(this);
    if (look == PromptLook::pills) {
        _pills = new PromptSuggestions(standardInteractionPresets(), this);
        _pills->setTapHandler([this](const InteractionPreset& preset) { onPromptTap(preset); });
        _pills->setFade(0);
        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(pillsFadeMs);
        connect(fade, &QVariantAnimation::valueChanged, _pills,
            [pills = _pills](const QVariant& value) { pills->setFade(value.toReal()); });
        fade->start();
        relayout();
        return;
    }
    for (const InteractionPreset& preset : standardInteractionPresets()) {
        auto* tile = new PromptTile(preset, this);
        connect(tile, &PromptTile::tapped, this, &DesktopHomePage::onPromptTap);
        connect(tile, &PromptTile::lookChanged, this, [this, tile] {
            const int reach = ZoomScope::px(this, shadowReach);
            update(tile->geometry().adjusted(-reach, -reach, reach, reach));
        });
        _tiles << tile;
    }
    relayout();
}

QSizeF DesktopHomePage::tileSizeFor(qreal gridWidth)
{
    const qreal width = qMax<qreal>(0, (gridWidth - columnGap) / 2);
    return { width, width / PromptTile::aspectRatio };
}

qreal DesktopHomePage::zoom() const
{
    return ZoomScope::factorAt(this);
}

void DesktopHomePage::onPromptTap(const InteractionPreset& preset)
{
    if (_session)
        _session->prefill(preset.prompt);
}

void DesktopHomePage::relayout()
{
    const qreal z = zoom();
    const qreal columnWidth
        = qMax<qreal>(0, qMin<qreal>(maxColumnWidth * z, width()) - 2 * columnPadding * z);
    const qreal gridWidth = qMin(maxGridWidth * z, columnWidth);
    // Tile sizes scale with the grid; gaps with the zoom.
    const qreal tileWidth = qMax<qreal>(0, (gridWidth - columnGap * z) / 2);
    const qreal tileHeight = tileWidth / PromptTile::aspectRatio;
    const int rows = static_cast<int>((_tiles.size() + 1) / 2);
    // A row keeps the tiles' proportions unless a label needs more height
    // (a large zoom wraps it): then the row grows to it, never cutting it.
    QList<qreal> rowHeights(rows, tileHeight);
    for (int i = 0; i < _tiles.size(); ++i)
        rowHeights[i / 2] = qMax<qreal>(rowHeights[i / 2], _tiles[i]->heightForLabel(int(tileWidth)));
    qreal tilesHeight = qMax(0, rows - 1) * rowGap * z;
    for (const qreal h : std::as_const(rowHeights))
        tilesHeight += h;
    const qreal gridHeight = _pills ? _pills->sizeHint().height() : tilesHeight;
    const qreal contentHeight = monogramSize * z + monogramGap * z + gridHeight;
    const qreal free = qMax<qreal>(0, height() - contentHeight);
    const qreal top = free * 3 / 5;
    const qreal centreX = width() / 2.0;

    const qreal mono = monogramSize * z;
    _monogram->setGeometry(QRectF(centreX - mono / 2, top, mono, mono).toRect());
    const qreal gridLeft = centreX - gridWidth / 2;
    const qreal gridTop = top + mono + monogramGap * z;
    if (_pills)
        _pills->setGeometry(0, int(gridTop), width(), int(gridHeight));
    qreal rowTop = gridTop;
    for (int i = 0; i < _tiles.size(); ++i) {
        const int row = i / 2;
        const int col = i % 2;
        const QRectF cell(gridLeft + col * (tileWidth + columnGap * z), rowTop, tileWidth, rowHeights[row]);
        _tiles[i]->setGeometry(cell.toRect());
        if (col == 1 || i + 1 == _tiles.size())
            rowTop += rowHeights[row] + rowGap * z;
    }
}

void DesktopHomePage::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg(this));
    p.setRenderHint(QPainter::Antialiasing);
    for (const PromptTile* tile : std::as_const(_tiles)) {
        const auto shadow = tile->shadow();
        if (!shadow)
            continue;
        BoxDecoration under;
        under.fill = Qt::transparent;
        under.setRadius(ZoomScope::px(this, PromptTile::cornerRadius));
        under.shadows << *shadow;
        paintDecoration(p, tile->geometry(), under);
    }
}

bool DesktopHomePage::event(QEvent* event)
{
    if (event->type() == ZoomScope::changeEventType())
        relayout();
    return QWidget::event(event);
}

void DesktopHomePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}
