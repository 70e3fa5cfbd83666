#include "ui/kit/overlays/sheet_entry.h"

#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_section_label.h"
#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_icon_button.h"
#include "ui/kit/overlays/overlay_styles.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

const SheetStyle& sheetStyle()
{
    return OverlayStyles::sheet;
}

// Raw sheets keep to the toolkit's bound of a bottom sheet's width.
constexpr int rawMaxWidth = 640;

int contentHeight(const QWidget* content, int width)
{
    if (!content)
        return 0;
    int h = content->hasHeightForWidth() ? content->heightForWidth(width) : -1;
    if (h < 0)
        h = content->sizeHint().height();
    return std::max({ h, content->minimumSizeHint().height(), content->minimumHeight() });
}

} // namespace

namespace sheet_geometry {

bool isExpandedWidth(int windowWidth)
{
    return windowWidth >= sheetStyle().expandedBreakpoint;
}

QRect dialogCard(const QSize& area, int naturalHeight)
{
    const int w = std::min(sheetStyle().dialogMaxWidth, area.width());
    const int maxH = int(std::floor(area.height() * sheetStyle().dialogMaxHeightFraction));
    const int h = std::clamp(naturalHeight, 0, std::max(0, maxH));
    return QRect((area.width() - w) / 2, (area.height() - h) / 2, w, h);
}

QRect bottomCard(const QSize& area, int naturalHeight, int maxWidth)
{
    const int w = std::min(maxWidth, area.width());
    const int h = std::clamp(naturalHeight, 0, std::max(0, area.height()));
    return QRect((area.width() - w) / 2, area.height() - h, w, h);
}

int fullSheetHeight(int availableHeight)
{
    return std::max(0, availableHeight - sheetStyle().fullSheetTopGap);
}

QList<double> draggableStops(double initialSize, double maxSize, std::optional<double> minimum)
{
    const double minSize = minimum.value_or(sheetStyle().draggableMinSize);
    QList<double> stops { minSize };
    if (initialSize > minSize && initialSize < maxSize)
        stops << initialSize;
    stops << maxSize;
    return stops;
}

std::optional<double> draggableTarget(
    const QList<double>& stops, double size, double velocity, double maxSize)
{
    const double minSize = stops.isEmpty() ? sheetStyle().draggableMinSize : stops.front();
    const double fling = sheetStyle().draggableFlingVelocity;
    double target = minSize;
    if (std::abs(velocity) <= fling) {
        double best = std::numeric_limits<double>::max();
        for (double stop : stops) {
            const double distance = std::abs(stop - size);
            if (distance < best) {
                best = distance;
                target = stop;
            }
        }
    } else if (velocity > fling) {
        target = minSize;
        for (double stop : stops) {
            if (stop < size - 0.001)
                target = std::max(target, stop);
        }
    } else {
        target = maxSize;
        bool found = false;
        for (double stop : stops) {
            if (stop > size + 0.001 && (!found || stop < target)) {
                target = stop;
                found = true;
            }
        }
    }
    if (target > minSize)
        return target;
    return std::nullopt;
}

} // namespace sheet_geometry

SheetChrome::SheetChrome(const SheetSpec& spec, std::function<void()> onClose, QWidget* parent)
    : OverlaySurface(parent)
    , _spec(spec)
{
    const SheetForm form = spec.form;
    const bool dialog = form == SheetForm::dialog;
    setDecoration([form, spec](const QWidget* context) {
        BoxDecoration d;
        if (form == SheetForm::raw) {
            d.fill = spec.rawBackground;
            d.radiusTopLeft = d.radiusTopRight = spec.rawTopRadius;
            return d;
        }
        d.fill = AppTheme::bgCard(context);
        if (form == SheetForm::dialog) {
            d.setRadius(sheetStyle().radius);
            d.shadows = AppTheme::shadowThemed(context);
        } else {
            d.radiusTopLeft = d.radiusTopRight = sheetStyle().radius;
        }
        return d;
    });
    _handle = form == SheetForm::raw ? spec.rawDragHandle : !dialog;

    auto layout = contentLayout();
    layout->addSpacing(handleArea());

    const bool header = dialog || (form == SheetForm::bottom && !spec.title.isEmpty());
    if (header) {
        _header = new QWidget(this);
        auto row = new QHBoxLayout(_header);
        row->setSpacing(0);
        row->setContentsMargins(px(sheetStyle().headerLeft),
            px(dialog ? sheetStyle().dialogHeaderTop : sheetStyle().sheetHeaderTop),
            px(dialog ? sheetStyle().dialogHeaderRight : sheetStyle().sheetHeaderRight),
            px(sheetStyle().headerBottom));
        if (!spec.title.isEmpty()) {
            _title = new ElegantSectionLabel(spec.title, _header);
            row->addWidget(_title, 1, Qt::AlignVCenter);
        } else {
            row->addStretch(1);
        }
        if (dialog) {
            _close = new OverlayIconButton(KitIcon::close, sheetStyle().closeGlyph, sheetStyle().closeButton,
                QStringLiteral("Close"), std::move(onClose), _header);
            row->addWidget(_close, 0, Qt::AlignVCenter);
        }
        layout->addWidget(_header);
        if (!spec.title.isEmpty()) {
            _divider = new ElegantDivider(sheetStyle().dividerAlpha, this);
            layout->addWidget(_divider);
        }
    }

    _body = new QWidget;
    auto bodyLayout = new QVBoxLayout(_body);
    const bool padded = form == SheetForm::dialog || form == SheetForm::bottom;
    const int pad = padded ? px(sheetStyle().bodyPadding) : 0;
    bodyLayout->setContentsMargins(pad, pad, pad, pad);
    bodyLayout->setSpacing(0);
    applyBodyStyle();

    const bool scrolls = form == SheetForm::draggable || (padded && spec.scrollable);
    if (scrolls) {
        _scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
        _scroll->setWidget(_body);
        // setWidget() turns the widget's background on; the card shows through.
        _body->setAutoFillBackground(false);
        layout->addWidget(_scroll, 1);
    } else {
        _body->setParent(this);
        layout->addWidget(_body, 1);
    }
}

// Plain widgets in the content inherit the body text style of the sheet.
void SheetChrome::applyBodyStyle()
{
    _body->setFont(KitPaint::font(this, KitText::body));
    QPalette palette = _body->palette();
    palette.setColor(QPalette::WindowText, AppTheme::txtPrimary(this));
    palette.setColor(QPalette::Text, AppTheme::txtPrimary(this));
    _body->setPalette(palette);
}

void SheetChrome::themeChanged()
{
    applyBodyStyle();
    OverlaySurface::themeChanged();
}

int SheetChrome::handleArea() const
{
    return _handle ? px(sheetStyle().handleTop + sheetStyle().handleHeight) : 0;
}

void SheetChrome::setContent(QWidget* content)
{
    if (_content == content)
        return;
    delete _content;
    _content = content;
    if (content)
        _body->layout()->addWidget(content);
    Q_EMIT contentResized();
}

int SheetChrome::naturalCardHeight(int cardWidth) const
{
    int h = handleArea();
    if (_header) {
        const int hh = _header->layout()->totalHeightForWidth(cardWidth);
        h += hh > 0 ? hh : _header->sizeHint().height();
    }
    if (_divider)
        h += _divider->sizeHint().height();
    const QMargins pad = _body->layout()->contentsMargins();
    h += pad.top() + pad.bottom() + contentHeight(_content, cardWidth - pad.left() - pad.right());
    return h;
}

bool SheetChrome::event(QEvent* event)
{
    const bool handled = OverlaySurface::event(event);
    if (event->type() == QEvent::LayoutRequest)
        Q_EMIT contentResized();
    return handled;
}

void SheetChrome::paintEvent(QPaintEvent* event)
{
    OverlaySurface::paintEvent(event);
    if (!_handle)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(cardRect());
    const QRectF bar(card.center().x() - pxf(sheetStyle().handleWidth) / 2,
        card.top() + pxf(sheetStyle().handleTop), pxf(sheetStyle().handleWidth),
        pxf(sheetStyle().handleHeight));
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(AppTheme::bdrMedium(this), sheetStyle().handleAlpha));
    painter.drawRoundedRect(bar, pxf(2), pxf(2));
}

void SheetChrome::mousePressEvent(QMouseEvent* event)
{
    if (_spec.form == SheetForm::dialog || event->button() != Qt::LeftButton) {
        OverlaySurface::mousePressEvent(event);
        return;
    }
    _dragging = true;
    _lastY = event->globalPosition().y();
    _velocity = 0;
    _dragClock.start();
    event->accept();
}

void SheetChrome::mouseMoveEvent(QMouseEvent* event)
{
    if (!_dragging) {
        OverlaySurface::mouseMoveEvent(event);
        return;
    }
    const qreal y = event->globalPosition().y();
    const qreal dy = y - _lastY;
    const qint64 ms = std::max<qint64>(1, _dragClock.restart());
    _velocity = dy * 1000.0 / ms;
    _lastY = y;
    event->accept();
    if (dy != 0)
        Q_EMIT dragMoved(dy);
}

void SheetChrome::mouseReleaseEvent(QMouseEvent* event)
{
    if (!_dragging) {
        OverlaySurface::mouseReleaseEvent(event);
        return;
    }
    _dragging = false;
    event->accept();
    // A pointer that rested before letting go does not fling.
    const qreal velocity = _dragClock.elapsed() > 100 ? 0.0 : _velocity;
    Q_EMIT dragEnded(velocity);
}

SheetEntry::SheetEntry(OverlayHost* host, const SheetSpec& spec)
    : OverlayEntry(host)
    , _spec(spec)
    , _chrome(new SheetChrome(
          spec, [this] { dismiss(); }, this))
    , _dragOffset(new KitAnimation(this, 0.0))
    , _size(new KitAnimation(this, spec.initialSize))
{
    setObjectName(QStringLiteral("SheetEntry"));
    setCountsAsModal(true);
    if (spec.form == SheetForm::dialog) {
        setTransition(sheetStyle().dialogTransitionMs, QEasingCurve::OutCubic);
        _effect = new OverlayTransitionEffect(_chrome);
        _chrome->setGraphicsEffect(_effect);
    } else {
        setTransition(sheetStyle().sheetTransitionMs, QEasingCurve::OutCubic);
    }
    if (spec.form == SheetForm::draggable)
        _stops = sheet_geometry::draggableStops(spec.initialSize, spec.maxSize, spec.minSize);
    connect(_chrome, &SheetChrome::contentResized, this, &SheetEntry::layoutContent);
    connect(_chrome, &SheetChrome::dragMoved, this, &SheetEntry::dragMoved);
    connect(_chrome, &SheetChrome::dragEnded, this, &SheetEntry::dragEnded);
    connect(_dragOffset, &KitAnimation::valueChanged, this, &SheetEntry::layoutContent);
    connect(_size, &KitAnimation::valueChanged, this, &SheetEntry::layoutContent);
}

void SheetEntry::setContent(QWidget* content)
{
    _chrome->setContent(content);
    layoutContent();
}

QRect SheetEntry::cardGeometry() const
{
    return _chrome->cardGeometry();
}

double SheetEntry::sheetSize() const
{
    return _size->value();
}

QRect SheetEntry::targetCard() const
{
    const QSize area = size();
    switch (_spec.form) {
    case SheetForm::dialog:
        return sheet_geometry::dialogCard(
            area, _chrome->naturalCardHeight(std::min(sheetStyle().dialogMaxWidth, area.width())));
    case SheetForm::bottom:
        return sheet_geometry::bottomCard(area,
            _chrome->naturalCardHeight(std::min(sheetStyle().sheetMaxWidth, area.width())),
            sheetStyle().sheetMaxWidth);
    case SheetForm::raw:
        return sheet_geometry::bottomCard(
            area, _chrome->naturalCardHeight(std::min(rawMaxWidth, area.width())), rawMaxWidth);
    case SheetForm::full:
        return sheet_geometry::bottomCard(area, sheet_geometry::fullSheetHeight(area.height()), area.width());
    case SheetForm::draggable:
        return sheet_geometry::bottomCard(
            area, int(std::lround(_size->value() * area.height())), sheetStyle().sheetMaxWidth);
    }
    return {};
}

void SheetEntry::layoutContent()
{
    if (width() <= 0 || height() <= 0)
        return;
    const qreal t = transitionValue();
    QRect card = targetCard();
    if (_spec.form == SheetForm::dialog) {
        _effect->setState(
            t, sheetStyle().dialogScaleFrom + (1.0 - sheetStyle().dialogScaleFrom) * t, QPointF(0.5, 0.5));
    } else {
        const qreal slide = (1.0 - t) * card.height() + _dragOffset->value();
        card.translate(0, int(std::lround(slide)));
    }
    _chrome->setCardGeometry(card);
}

bool SheetEntry::isOnSurface(const QPoint& pos) const
{
    return _chrome->cardGeometry().contains(pos);
}

void SheetEntry::dragMoved(qreal dy)
{
    if (!isOpen())
        return;
    if (_spec.form == SheetForm::draggable) {
        const double available = std::max(1, height());
        setSheetSize((_size->value() * available - dy) / available);
        return;
    }
    _dragOffset->jumpTo(std::max(0.0, _dragOffset->value() + dy));
}

void SheetEntry::dragEnded(qreal velocity)
{
    if (!isOpen())
        return;
    if (_spec.form == SheetForm::draggable) {
        const auto target = sheet_geometry::draggableTarget(_stops, _size->value(), velocity, _spec.maxSize);
        if (target)
            _size->animateTo(*target, sheetStyle().draggableSettleMs, QEasingCurve::OutCubic);
        else
            dismiss();
        return;
    }
    const int h = std::max(1, _chrome->cardGeometry().height());
    if (velocity > sheetStyle().closeFlingVelocity
        || _dragOffset->value() > sheetStyle().closeDragFraction * h)
        dismiss();
    else
        _dragOffset->animateTo(0.0, sheetStyle().sheetTransitionMs, QEasingCurve::OutCubic);
}

void SheetEntry::setSheetSize(double size)
{
    const double minSize = _stops.isEmpty() ? sheetStyle().draggableMinSize : _stops.front();
    size = std::clamp(size, minSize, _spec.maxSize);
    _size->jumpTo(size);
    if (size <= minSize + 0.005)
        dismiss();
}
