#include "ui/content/framed_dialog.h"

#include "ui/kit/overlays/overlay_surface.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace framed_dialog {

QRect place(
    const QSize& area, const FramedDialogFrame& frame, const std::function<int(int width)>& contentHeight)
{
    QSize size;
    if (frame.size) {
        size = frame.size(area);
    } else {
        int w = std::max(0, area.width() - 2 * frame.insetX);
        if (frame.maxWidth > 0)
            w = std::min(w, frame.maxWidth);
        int maxH = std::max(0, area.height() - 2 * frame.insetY);
        if (frame.maxHeight > 0)
            maxH = std::min(maxH, frame.maxHeight);
        const int h = frame.fillHeight ? maxH : std::clamp(contentHeight ? contentHeight(w) : 0, 0, maxH);
        size = QSize(w, h);
    }
    return QRect(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

} // namespace framed_dialog

FramedDialogEntry::FramedDialogEntry(OverlayHost* host, const FramedDialogFrame& frame)
    : OverlayEntry(host)
    , _frame(frame)
    , _holder(new QWidget(this))
    , _effect(new OverlayTransitionEffect(_holder))
{
    setObjectName(QStringLiteral("FramedDialogEntry"));
    auto layout = new QVBoxLayout(_holder);
    layout->setContentsMargins(0, 0, 0, 0);
    _holder->setGraphicsEffect(_effect);
    _holder->installEventFilter(this);
    setDismissible(frame.dismissible);
    setCountsAsModal(true);
    setTransition(frame.transitionMs, QEasingCurve::OutCubic);
    setBarrierColor(frame.barrier);
}

void FramedDialogEntry::setContent(QWidget* content)
{
    if (_content)
        _content->deleteLater();
    _content = content;
    if (content)
        _holder->layout()->addWidget(content);
    layoutContent();
}

void FramedDialogEntry::layoutContent()
{
    if (width() <= 0 || height() <= 0)
        return;
    const QRect rect = framed_dialog::place(size(), _frame, [this](int w) {
        if (!_content)
            return 0;
        return _content->hasHeightForWidth() ? _content->heightForWidth(w) : _content->sizeHint().height();
    });
    _holder->setGeometry(rect);
    const qreal t = transitionValue();
    _effect->setState(t, _frame.startScale + (1.0 - _frame.startScale) * t, QPointF(0.5, 0.5));
}

bool FramedDialogEntry::isOnSurface(const QPoint& pos) const
{
    return _holder->geometry().contains(pos);
}

bool FramedDialogEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _holder && event->type() == QEvent::LayoutRequest)
        layoutContent();
    return OverlayEntry::eventFilter(watched, event);
}
