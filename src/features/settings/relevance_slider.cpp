#include "features/settings/relevance_slider.h"

#include "features/settings/notifications_settings_view_model.h"
#include "ui/kit/keyboard_focus.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The painted track: six stops, the filled part up to the thumb.
class RelevanceTrack : public QWidget {
public:
    explicit RelevanceTrack(RelevanceSlider* slider)
        : QWidget(slider)
        , _slider(slider)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(ZoomScope::px(this, 28));
        setAccessibleName(QStringLiteral("Relevance floor"));
        KitAccessibility::setRole(this, QAccessible::Slider);
    }

    qreal inset() const { return ZoomScope::px(this, 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        const qreal y = height() / 2.0;
        const qreal bar = ZoomScope::px(this, 4);
        const qreal left = _slider->pointOf(RelevanceSlider::lowest);
        const qreal right = _slider->pointOf(RelevanceSlider::highest);
        const qreal thumbX = _slider->pointOf(_slider->value());
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(accent, 0.22));
        p.drawRoundedRect(QRectF(left, y - bar / 2, right - left, bar), bar / 2, bar / 2);
        p.setBrush(accent);
        p.drawRoundedRect(QRectF(left, y - bar / 2, thumbX - left, bar), bar / 2, bar / 2);
        // The stops of the whole scores.
        const qreal stop = ZoomScope::px(this, 2);
        for (int score = RelevanceSlider::lowest; score <= RelevanceSlider::highest; ++score) {
            const qreal x = _slider->pointOf(score);
            p.setBrush(score <= _slider->value()
                    ? AppTheme::withAlpha(QColor::fromRgba(AppTheme::inkOnFill), 0.8)
                    : AppTheme::withAlpha(accent, 0.6));
            p.drawEllipse(QPointF(x, y), stop / 2 + 0.5, stop / 2 + 0.5);
        }
        const qreal thumb = ZoomScope::px(this, _slider->isDragging() ? 10 : 8);
        p.setBrush(accent);
        p.drawEllipse(QPointF(thumbX, y), thumb, thumb);
        if (hasFocus())
            KitPaint::focusRing(
                p, this, QRectF(thumbX - thumb - 2, y - thumb - 2, 2 * thumb + 4, 2 * thumb + 4), thumb + 2);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        _slider->_dragging = true;
        Q_EMIT _slider->dragStarted();
        _slider->step(_slider->scoreAt(event->position().x()));
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (_slider->_dragging)
            _slider->step(_slider->scoreAt(event->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !_slider->_dragging)
            return QWidget::mouseReleaseEvent(event);
        _slider->step(_slider->scoreAt(event->position().x()));
        _slider->_dragging = false;
        update();
        Q_EMIT _slider->dragEnded();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (KitFocus::isChord(event))
            return QWidget::keyPressEvent(event);
        const int v = _slider->value();
        switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            _slider->step(v - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            _slider->step(v + 1);
            break;
        case Qt::Key_Home:
            _slider->step(RelevanceSlider::lowest);
            break;
        case Qt::Key_End:
            _slider->step(RelevanceSlider::highest);
            break;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void wheelEvent(QWheelEvent* event) override
    {
        const int notches = event->angleDelta().y() / 120;
        if (notches == 0)
            return QWidget::wheelEvent(event);
        _slider->step(_slider->value() + notches);
        event->accept();
    }
    void focusInEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        update();
        QWidget::focusOutEvent(event);
    }

private:
    RelevanceSlider* _slider;
};

RelevanceSlider::RelevanceSlider(qint64 value, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 2));
    _caption = new KitLabel({}, KitText::small);
    column->addWidget(_caption);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    _track = new RelevanceTrack(this);
    row->addWidget(_track, 1);
    _valueLabel = new KitLabel({}, KitText::subtitle, fixedInk(AppTheme::accent));
    _valueLabel->setMinimumWidth(ZoomScope::px(this, 24));
    _valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_valueLabel);
    column->addLayout(row);
    setValue(value);
}

void RelevanceSlider::setValue(qint64 value)
{
    _value = int(std::clamp<qint64>(value, lowest, highest));
    showValue(value);
}

int RelevanceSlider::scoreAt(qreal x) const
{
    const qreal left = pointOf(lowest);
    const qreal span = pointOf(highest) - left;
    if (span <= 0)
        return _value;
    const qreal t = std::clamp((x - left) / span, 0.0, 1.0);
    return lowest + int(std::lround(t * (highest - lowest)));
}

qreal RelevanceSlider::pointOf(int score) const
{
    const auto* track = static_cast<const RelevanceTrack*>(_track);
    const qreal left = track->inset();
    const qreal span = qMax<qreal>(0, track->width() - 2 * track->inset());
    return left + span * (std::clamp(score, lowest, highest) - lowest) / qreal(highest - lowest);
}

void RelevanceSlider::step(int value)
{
    value = std::clamp(value, lowest, highest);
    if (value == _value)
        return;
    _value = value;
    showValue(value);
    Q_EMIT changed(value);
}

void RelevanceSlider::showValue(qint64 shown)
{
    _caption->setText(notification_settings::relevanceCaption(shown));
    _valueLabel->setText(QString::number(shown));
    _track->update();
}
