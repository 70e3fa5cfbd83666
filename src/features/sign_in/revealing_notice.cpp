#include "features/sign_in/revealing_notice.h"

#include "ui/kit/kit_animation.h"
#include "ui/kit/kit_reveal_box.h"
#include "ui/style/zoom_scope.h"

#include <QEasingCurve>
#include <QVBoxLayout>

#include <cmath>

RevealingNotice::RevealingNotice(AuthNotice::Kind kind, qreal gapAbove, QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(this, column, 0, int(std::lround(gapAbove)), 0, 0);
    column->setSpacing(0);
    _notice = new AuthNotice(kind, content);
    column->addWidget(_notice);
    _box = new KitRevealBox(content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_box);

    _reveal = new KitAnimation(this, 0.0);
    connect(_reveal, &KitAnimation::valueChanged, this, [this] { _box->setProgress(openness()); });
    connect(_reveal, &KitAnimation::finished, this, &RevealingNotice::closeWhenDone);
    setVisible(false);
}

qreal RevealingNotice::openness() const
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(qBound(0.0, _reveal->value(), 1.0));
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
        closeWhenDone();
    }
    _box->setProgress(openness());
}

void RevealingNotice::closeWhenDone()
{
    if (!_message.isEmpty())
        return;
    _notice->clear();
    setVisible(false);
}
