#include "shell/right_tooltip.h"

#include "ui/style/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

RightTooltip::RightTooltip(QWidget* watched, const QString& message, Side side)
    : QObject(watched)
    , _watched(watched)
    , _message(message)
    , _side(side)
    , _timer(new QTimer(this))
{
    _timer->setSingleShot(true);
    _timer->setInterval(delayMs);
    connect(_timer, &QTimer::timeout, this, &RightTooltip::show);
    watched->installEventFilter(this);
}

RightTooltip::~RightTooltip()
{
    if (_bubble)
        _bubble->deleteLater();
}

void RightTooltip::setMessage(const QString& message)
{
    _message = message;
    if (auto* label = qobject_cast<QLabel*>(_bubble.data()))
        label->setText(message);
}

bool RightTooltip::isShowing() const
{
    return _bubble && _bubble->isVisible();
}

bool RightTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _watched) {
        switch (event->type()) {
        case QEvent::Enter:
            _timer->start();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            _timer->stop();
            hide();
            break;
        default:
            break;
        }
    }
    return false;
}

void RightTooltip::show()
{
    if (!_watched || _message.isEmpty() || !_watched->isVisible())
        return;
    QWidget* window = _watched->window();
    auto* label = qobject_cast<QLabel*>(_bubble.data());
    if (!label) {
        label = new QLabel(window);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setTextFormat(Qt::PlainText);
        _bubble = label;
    }
    label->setText(_message);
    QFont font = AppTheme::text(_watched, TextRole::labelSmall).font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    const QColor fill = AppTheme::withAlpha(AppTheme::txtPrimary(_watched), 0.92);
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 4px 8px; }")
            .arg(fill.name(QColor::HexArgb), AppTheme::bg(_watched).name(QColor::HexArgb)));
    label->adjustSize();
    const QRect anchor(_watched->mapTo(window, QPoint(0, 0)), _watched->size());
    QPoint at;
    if (_side == Side::right)
        at = QPoint(anchor.right() + 1 + 8, anchor.center().y() - label->height() / 2);
    else
        at = QPoint(anchor.center().x() - label->width() / 2, anchor.top() - 8 - label->height());
    label->move(at);
    label->raise();
    label->show();
}

void RightTooltip::hide()
{
    if (_bubble)
        _bubble->hide();
}
