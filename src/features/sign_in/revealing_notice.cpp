#include "features/sign_in/revealing_notice.h"

#include "ui/kit/kit_animation.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>

#include <cmath>

RevealingNotice::RevealingNotice(AuthNotice::Kind kind, qreal gapAbove, QWidget* parent)
    : QWidget(parent)
    , _gapAbove(gapAbove)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _notice = new AuthNotice(kind, this);
    _reveal = new KitAnimation(this, 0.0);
    connect(_reveal, &KitAnimation::valueChanged, this, &RevealingNotice::applyOpenness);
    connect(_reveal, &KitAnimation::finished, this, [this] {
        if (_message.isEmpty()) {
            _notice->clear();
            setVisible(false);
        }
    });
    setVisible(false);
}

qreal RevealingNotice::openness() const
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(qBound(0.0, _reveal->value(), 1.0));
}

int RevealingNotice::gap() const
{
    return ZoomScope::px(this, _gapAbove);
}

int RevealingNotice::fullHeight(int width) const
{
    return gap() + _notice->heightForWidth(width);
}

int RevealingNotice::heightForWidth(int width) const
{
    return int(std::lround(fullHeight(width) * openness()));
}

QSize RevealingNotice::sizeHint() const
{
    const int width = _notice->sizeHint().width();
    return { width, heightForWidth(this->width() > 0 ? this->width() : width) };
}

QSize RevealingNotice::minimumSizeHint() const
{
    return { _notice->minimumSizeHint().width(), 0 };
}

void RevealingNotice::setMessage(const QString& message)
{
    if (_message == message)
        return;
    _message = message;
    const bool onScreen = parentWidget() && parentWidget()->isVisible();
    if (!message.isEmpty()) {
        _notice->setMessage(message);
        setVisible(true);
    }
    const qreal target = message.isEmpty() ? 0.0 : 1.0;
    if (onScreen) {
        _reveal->animateTo(target, durationMs, QEasingCurve::Linear);
    } else {
        _reveal->jumpTo(target);
        if (message.isEmpty()) {
            _notice->clear();
            setVisible(false);
        }
    }
    applyOpenness();
}

void RevealingNotice::applyOpenness()
{
    _notice->setGeometry(0, gap(), width(), _notice->heightForWidth(width()));
    updateGeometry();
}

void RevealingNotice::resizeEvent(QResizeEvent*)
{
    applyOpenness();
}
