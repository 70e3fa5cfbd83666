#include "ui/kit/linked_text_label.h"

#include "ui/kit/kit_paint.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <utility>

namespace {

// Room kept around the words for the focus ring.
constexpr qreal ringRoom = 4;

} // namespace

struct LinkedTextLabel::Laid {
    QTextLayout layout;
    qreal width = -1;
    QColor linkColour;
    qreal naturalWidth = 0;
    qreal height = 0;
};

LinkedTextLabel::LinkedTextLabel(const TextSpec& spec, const KitInk& colour, QWidget* parent)
    : KitWidget(parent)
    , _spec(spec)
    , _ink(colour)
    , _linkInk(colour)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::NoFocus);
    // The same request may resolve to other faces once fonts come or go.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::fontDatabaseChanged, this, &LinkedTextLabel::relayout);
}

LinkedTextLabel::~LinkedTextLabel() = default;

void LinkedTextLabel::setRuns(const QList<TextRun>& runs)
{
    if (runs == _runs)
        return;
    _runs = runs;
    _text.clear();
    for (const TextRun& run : _runs)
        _text += run.text;
    const bool linked = !firstLink().isEmpty();
    setAccessibleName(_text);
    // A paragraph with a link is one Tab stop; the pointer is followed to
    // show the hand over the link.
    setFocusPolicy(linked ? Qt::TabFocus : Qt::NoFocus);
    setMouseTracking(linked);
    relayout();
}

void LinkedTextLabel::setLinkStyle(const KitInk& colour, int weight)
{
    _linkInk = colour;
    _linkWeight = weight;
    relayout();
}

void LinkedTextLabel::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    dropLayouts();
    update();
}

void LinkedTextLabel::relayout()
{
    dropLayouts();
    _measured.clear();
    _natural.reset();
    updateGeometry();
    update();
}

void LinkedTextLabel::dropLayouts()
{
    for (std::unique_ptr<Laid>& laid : _laid)
        laid.reset();
}

QString LinkedTextLabel::firstLink() const
{
    for (const TextRun& run : _runs) {
        if (!run.link.isEmpty())
            return run.link;
    }
    return {};
}

qreal LinkedTextLabel::inset() const
{
    return pxf(ringRoom);
}

const LinkedTextLabel::Laid& LinkedTextLabel::laidOut(qreal textWidth, const QColor& linkColour) const
{
    textWidth = qMax<qreal>(1, textWidth);
    if (_laid[1] && _laid[1]->width == textWidth && _laid[1]->linkColour == linkColour)
        std::swap(_laid[0], _laid[1]);
    if (!_laid[0] || _laid[0]->width != textWidth || _laid[0]->linkColour != linkColour) {
        _laid[1] = std::move(_laid[0]);
        _laid[0] = layOut(textWidth, linkColour);
    }
    return *_laid[0];
}

std::unique_ptr<LinkedTextLabel::Laid> LinkedTextLabel::layOut(
    qreal textWidth, const QColor& linkColour) const
{
    auto laid = std::make_unique<Laid>();
    laid->width = textWidth;
    laid->linkColour = linkColour;
    QTextLayout& layout = laid->layout;
    layout.setText(_text);
    layout.setFont(KitPaint::font(this, _spec));
    QTextOption option(_alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    int start = 0;
    for (const TextRun& run : _runs) {
        if (!run.link.isEmpty() && !run.text.isEmpty()) {
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = int(run.text.size());
            range.format.setFontWeight(_linkWeight);
            range.format.setFontUnderline(true);
            range.format.setForeground(linkColour);
            formats << range;
        }
        start += int(run.text.size());
    }
    layout.setFormats(formats);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid->naturalWidth = qMax(laid->naturalWidth, line.naturalTextWidth());
    }
    layout.endLayout();
    laid->height = y;
    return laid;
}

QSize LinkedTextLabel::sizeHint() const
{
    if (_text.isEmpty())
        return { 0, 0 };
    if (!_natural) {
        // Laid out once for its size alone: the kept layouts stay for the
        // widths the paragraph is given.
        const qreal in = 2 * inset();
        const std::unique_ptr<Laid> laid = layOut(KitPaint::unboundedWidth, _linkInk.resolve(this));
        _natural = QSize(int(std::ceil(laid->naturalWidth + in)), int(std::ceil(laid->height + in)));
    }
    return *_natural;
}

QSize LinkedTextLabel::minimumSizeHint() const
{
    if (_text.isEmpty())
        return { 0, 0 };
    const QSize natural = sizeHint();
    // Wrapping, it can shrink to a word a line.
    return { qMin(natural.width(), px(40)), natural.height() };
}

int LinkedTextLabel::heightForWidth(int width) const
{
    if (_text.isEmpty())
        return 0;
    return _measured.height(_text, 0, width, [&] {
        const qreal in = 2 * inset();
        return int(std::ceil(laidOut(width - in, _linkInk.resolve(this)).height + in));
    });
}

QString LinkedTextLabel::linkAt(const QPointF& position) const
{
    if (_text.isEmpty())
        return {};
    const qreal in = inset();
    const Laid& laid = laidOut(width() - 2 * in, _linkInk.resolve(this));
    const QPointF point = position - QPointF(in, in);
    for (int i = 0; i < laid.layout.lineCount(); ++i) {
        const QTextLine line = laid.layout.lineAt(i);
        if (!line.naturalTextRect().contains(point))
            continue;
        const int at = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        int start = 0;
        for (const TextRun& run : _runs) {
            const int end = start + int(run.text.size());
            if (at >= start && at < end)
                return run.link;
            start = end;
        }
        return {};
    }
    return {};
}

void LinkedTextLabel::paintEvent(QPaintEvent*)
{
    if (_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(_ink.resolve(this));
    const qreal in = inset();
    laidOut(width() - 2 * in, _linkInk.resolve(this)).layout.draw(&painter, QPointF(in, in));
}

void LinkedTextLabel::changeEvent(QEvent* event)
{
    _measured.clearOn(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        dropLayouts();
        _natural.reset();
    }
    KitWidget::changeEvent(event);
}

void LinkedTextLabel::zoomChanged()
{
    dropLayouts();
    _measured.clear();
    _natural.reset();
    KitWidget::zoomChanged();
}

void LinkedTextLabel::showLinkCursor(bool overLink)
{
    if (overLink == _linkCursor)
        return;
    _linkCursor = overLink;
    if (overLink)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void LinkedTextLabel::mouseMoveEvent(QMouseEvent* event)
{
    showLinkCursor(!linkAt(event->position()).isEmpty());
    KitWidget::mouseMoveEvent(event);
}

void LinkedTextLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        _pressedLink = linkAt(event->position());
        if (!_pressedLink.isEmpty()) {
            event->accept();
            return;
        }
    }
    KitWidget::mousePressEvent(event);
}

void LinkedTextLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !_pressedLink.isEmpty()) {
        const QString pressed = std::exchange(_pressedLink, QString());
        event->accept();
        // Released where it was pressed: the press may have moved off the link.
        if (linkAt(event->position()) == pressed)
            Q_EMIT linkActivated(pressed);
        return;
    }
    KitWidget::mouseReleaseEvent(event);
}

void LinkedTextLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!event->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        if (const QString link = firstLink(); !link.isEmpty()) {
            event->accept();
            Q_EMIT linkActivated(link);
            return;
        }
    }
    KitWidget::keyPressEvent(event);
}

void LinkedTextLabel::leaveEvent(QEvent* event)
{
    showLinkCursor(false);
    KitWidget::leaveEvent(event);
}
