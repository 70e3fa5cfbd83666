#include "features/briefings/briefings_parts.h"

#include "features/briefings/broadcast_formats.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_image_source.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace briefings_parts {

namespace {

KitLabel* inkedLabel(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines)
{
    auto* l = new KitLabel(text, spec);
    l->setInk(colour);
    if (maxLines > 0)
        l->setMaxLines(maxLines);
    return l;
}

} // namespace

KitLabel* label(const QString& text, const TextSpec& spec, ThemeColor role, int maxLines)
{
    return inkedLabel(text, spec, ink(role), maxLines);
}

KitLabel* fixedLabel(const QString& text, const TextSpec& spec, QRgb colour, int maxLines)
{
    return inkedLabel(text, spec, fixedInk(colour), maxLines);
}

QWidget* columnHost(QVBoxLayout** column, int spacing)
{
    auto* host = new QWidget;
    auto* c = new QVBoxLayout(host);
    c->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(host, c, spacing);
    *column = c;
    return host;
}

void setContent(QVBoxLayout* layout, QWidget* widget, bool topAligned)
{
    // A named control changed from the keyboard (the sort order) keeps the
    // focus in the content built again; the old content lets it go first,
    // or Qt would hand it on along the chain.
    QWidget* owner = layout->parentWidget();
    const KitLayouts::FocusPlace focus(owner);
    if (QWidget* focused = QApplication::focusWidget(); focused && owner && owner->isAncestorOf(focused))
        focused->clearFocus();
    KitLayouts::clear(layout, KitLayouts::Removal::later);
    if (widget)
        layout->addWidget(widget);
    if (topAligned)
        layout->addStretch(1);
    focus.restore();
}

namespace {

class BadgePill : public QWidget {
public:
    BadgePill(const QString& text, const std::optional<QColor>& tone, KitIcon icon, bool small)
        : _text(text)
        , _tone(tone)
        , _icon(icon)
        , _small(small)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFont f = KitPaint::font(this, spec());
        const int textWidth = QFontMetrics(f).horizontalAdvance(_text);
        const int padX = ZoomScope::px(this, _small ? 6 : 8);
        const int padY = ZoomScope::px(this, _small ? 3 : 4);
        const int iconSize = ZoomScope::px(this, _small ? 10 : 12);
        const int gap = ZoomScope::px(this, _small ? 3 : 4);
        const int h = qMax(iconSize, QFontMetrics(f).height()) + 2 * padY;
        return { padX * 2 + iconSize + gap + textWidth, h };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor tone = _tone.value_or(AppTheme::txtSecondary(this));
        QColor fill = tone;
        fill.setAlphaF(0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        const qreal radius = ZoomScope::px(this, 12);
        p.drawRoundedRect(QRectF(rect()), qMin(radius, height() / 2.0), qMin(radius, height() / 2.0));
        const int padX = ZoomScope::px(this, _small ? 6 : 8);
        const int iconSize = ZoomScope::px(this, _small ? 10 : 12);
        const int gap = ZoomScope::px(this, _small ? 3 : 4);
        KitIcons::paint(p, QRectF(padX, (height() - iconSize) / 2.0, iconSize, iconSize), _icon, tone);
        p.setPen(tone);
        p.setFont(KitPaint::font(this, spec()));
        p.drawText(
            QRect(padX + iconSize + gap, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, _text);
    }

private:
    TextSpec spec() const { return _small ? TextSpec { 9, 600, 0.3, 1.2 } : TextSpec { 10, 600, 0.3, 1.2 }; }
    QString _text;
    std::optional<QColor> _tone;
    KitIcon _icon;
    bool _small;
};

} // namespace

QWidget* badge(const QString& text, const std::optional<QColor>& tone, KitIcon icon, bool small)
{
    auto* pill = new BadgePill(text, tone, icon, small);
    pill->setObjectName(QStringLiteral("statusBadge"));
    pill->setAccessibleName(text);
    return pill;
}

bool isFetchablePicture(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

namespace {

class SurfaceChip : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::bgSecondary(this));
        const qreal r = ZoomScope::px(this, 14);
        p.drawRoundedRect(QRectF(rect()), qMin(r, height() / 2.0), qMin(r, height() / 2.0));
    }
};

} // namespace

QWidget* surfaceChip(QWidget* content)
{
    auto* chip = new SurfaceChip;
    auto* row = new QHBoxLayout(chip);
    Zoom::setMargins(chip, row, 12, 6, 12, 6);
    row->addWidget(content);
    return chip;
}

// --- Avatar

InitialsAvatar::InitialsAvatar(const QString& name, Size size, QWidget* parent)
    : QWidget(parent)
    , _initial(broadcast_formats::initialOf(name))
    , _size(size)
{
    setFixedSize(sizeHint());
}

QSize InitialsAvatar::sizeHint() const
{
    const int side = ZoomScope::px(this, int(_size));
    return { side, side };
}

void InitialsAvatar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor::fromRgba(broadcast_formats::indigo));
    g.setColorAt(1, QColor::fromRgba(broadcast_formats::violet));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(r);
    if (_initial.isEmpty()) {
        // No name: a neutral dot.
        p.setBrush(AppTheme::veil(200));
        const qreal d = r.width() / 4;
        p.drawEllipse(r.center(), d / 2, d / 2);
        return;
    }
    const qreal size = _size == Size::large ? 14 : (_size == Size::medium ? 12 : 11);
    p.setPen(QColor::fromRgba(AppTheme::inkOnFill));
    p.setFont(KitPaint::font(this, TextSpec { size, 600, 0, 1.0 }));
    p.drawText(r, Qt::AlignCenter, _initial);
}

// --- Picture

RemotePicture::RemotePicture(const QString& address, int height, QWidget* parent)
    : QWidget(parent)
    , _height(height)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Zoom::setFixedHeight(this, height);
    _picture.begin();
    if (!isFetchablePicture(address)) {
        _picture.fail({});
        return;
    }
    // The kit's image source sends no bearer token with outside pictures.
    QPointer<RemotePicture> self(this);
    KitImageSource::fetch(QUrl(address.trimmed()), this, [self](const QImage& image) {
        if (!self)
            return;
        if (image.isNull())
            self->_picture.fail({});
        else
            self->_picture.set(image);
        if (self->_picture.hasFailed() && self->_hideOnFailure)
            self->setVisible(false);
        self->update();
    });
}

void RemotePicture::setHideOnFailure(bool hide)
{
    _hideOnFailure = hide;
    if (hide && _picture.hasFailed())
        setVisible(false);
}

QSize RemotePicture::sizeHint() const
{
    return { ZoomScope::px(this, 320), ZoomScope::px(this, _height) };
}

void RemotePicture::paintEvent(QPaintEvent*)
{
    if (height() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    const qreal radius = ZoomScope::px(this, 6);
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    p.setClipPath(clip);
    if (_picture.isLoaded()) {
        const QImage& image = *_picture.value();
        const QSize scaled = image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height());
        p.drawImage(target, image);
        return;
    }
    p.fillRect(rect(), AppTheme::shimmerHl(this));
    const int icon = ZoomScope::px(this, 32);
    const QRectF centre((width() - icon) / 2.0, (height() - icon) / 2.0, icon, icon);
    if (_picture.hasFailed())
        KitIcons::paint(p, centre, KitIcon::alertCircle, AppTheme::txtSecondary(this));
    else
        KitIcons::paint(p, centre, KitIcon::image, AppTheme::txtTertiary(this));
}

// --- Painted list

PaintedRowList::PaintedRowList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

int PaintedRowList::contentWidth() const
{
    const int available = viewport()->width() - 2 * ZoomScope::px(this, inset);
    return qMax(0, qMin(available, ZoomScope::px(this, maxWidth)));
}

void PaintedRowList::layoutRows()
{
    const int n = rowCount ? rowCount() : 0;
    const int width = contentWidth();
    _tops.resize(n + 1);
    int y = ZoomScope::px(this, inset);
    for (int i = 0; i < n; ++i) {
        _tops[i] = y;
        y += rowHeight ? rowHeight(i, width) : 0;
    }
    _tops[n] = y;
    _total = y + ZoomScope::px(this, inset);
    verticalScrollBar()->setRange(0, qMax(0, _total - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(ZoomScope::px(this, 40));
}

void PaintedRowList::reload()
{
    layoutRows();
    viewport()->update();
    if (scrolled)
        scrolled(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

QRect PaintedRowList::rowRect(int row) const
{
    if (row < 0 || row + 1 >= _tops.size())
        return {};
    const int width = contentWidth();
    const int left = (viewport()->width() - width) / 2;
    const int top = _tops[row] - verticalScrollBar()->value();
    return { left, top, width, _tops[row + 1] - _tops[row] };
}

bool PaintedRowList::isRowVisible(int row) const
{
    const QRect r = rowRect(row);
    return r.isValid() && r.bottom() >= 0 && r.top() <= viewport()->height();
}

int PaintedRowList::rowAt(const QPoint& point) const
{
    const int y = point.y() + verticalScrollBar()->value();
    const auto it = std::upper_bound(_tops.cbegin(), _tops.cend(), y);
    const int row = int(it - _tops.cbegin()) - 1;
    if (row < 0 || row + 1 >= _tops.size())
        return -1;
    return rowRect(row).contains(point) ? row : -1;
}

void PaintedRowList::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int n = int(_tops.size()) - 1;
    if (n <= 0 || !paintRow)
        return;
    const int top = verticalScrollBar()->value();
    const auto first = std::upper_bound(_tops.cbegin(), _tops.cend(), top);
    for (int row = qMax(0, int(first - _tops.cbegin()) - 1); row < n; ++row) {
        const QRect r = rowRect(row);
        if (r.top() > viewport()->height())
            break;
        p.save();
        paintRow(p, r, row, row == _hovered);
        p.restore();
        if (row == _current && _keyboardFocus && hasFocus())
            KitPaint::focusRing(p, this, QRectF(r), ZoomScope::px(this, 12));
    }
}

void PaintedRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    reload();
}

void PaintedRowList::scrollContentsBy(int, int)
{
    viewport()->update();
    if (scrolled)
        scrolled(verticalScrollBar()->value(), verticalScrollBar()->maximum());
}

void PaintedRowList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    if (row != _hovered) {
        _hovered = row;
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void PaintedRowList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && activated) {
        const int row = rowAt(event->position().toPoint());
        if (row >= 0)
            activated(row);
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void PaintedRowList::setCurrent(int row)
{
    const int n = rowCount ? rowCount() : 0;
    if (n <= 0)
        return;
    _current = std::clamp(row, 0, n - 1);
    const QRect r = rowRect(_current);
    const int margin = ZoomScope::px(this, inset);
    QScrollBar* bar = verticalScrollBar();
    if (r.top() < margin || r.height() > viewport()->height())
        bar->setValue(bar->value() + r.top() - margin);
    else if (r.bottom() > viewport()->height() - margin)
        bar->setValue(bar->value() + r.bottom() - viewport()->height() + margin);
    viewport()->update();
}

void PaintedRowList::keyPressEvent(QKeyEvent* event)
{
    const int n = rowCount ? rowCount() : 0;
    if (n <= 0 || KitFocus::isChord(event)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    _keyboardFocus = true;
    switch (event->key()) {
    case Qt::Key_Down:
        setCurrent(_current + 1);
        break;
    case Qt::Key_Up:
        setCurrent(_current - 1);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(n - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && activated && _current >= 0 && _current < n) {
            // Run after the key: the action may open a page over this one.
            const auto activate = activated;
            const int row = _current;
            QMetaObject::invokeMethod(
                this, [activate, row] { activate(row); }, Qt::QueuedConnection);
        }
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PaintedRowList::focusInEvent(QFocusEvent* event)
{
    _keyboardFocus = KitFocus::fromKeyboard(event->reason());
    const int n = rowCount ? rowCount() : 0;
    if (_keyboardFocus && n > 0) {
        // The row kept from before, else the first one in view.
        int row = _current >= 0 && _current < n ? _current : -1;
        for (int i = 0; row < 0 && i < n; ++i) {
            if (isRowVisible(i) && rowRect(i).top() >= 0)
                row = i;
        }
        setCurrent(row < 0 ? 0 : row);
    }
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void PaintedRowList::focusOutEvent(QFocusEvent* event)
{
    _keyboardFocus = false;
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void PaintedRowList::leaveEvent(QEvent* event)
{
    _hovered = -1;
    viewport()->update();
    QAbstractScrollArea::leaveEvent(event);
}

} // namespace briefings_parts
