#include "features/tasks/task_card_parts.h"

#include "ui/kit/keyboard_pressable.h"
#include "ui/kit/kit_accessibility.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_paint.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>

KitInk taskToneInk(TaskTone tone)
{
    switch (tone) {
    case TaskTone::secondaryText:
        return ink(&AppTheme::txtSecondary);
    case TaskTone::tertiaryText:
        return ink(&AppTheme::txtTertiary);
    case TaskTone::blue:
        return fixedInk(AppTheme::infoBlue);
    case TaskTone::red:
        return fixedInk(AppTheme::errorRed);
    case TaskTone::green:
        return fixedInk(AppTheme::checkGreen);
    case TaskTone::amber:
        return fixedInk(AppTheme::warningAmber);
    }
    return ink(&AppTheme::txtSecondary);
}

TaskCompletionBox::TaskCompletionBox(
    bool completed, bool updating, bool wasCompleted, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , _completed(completed)
    , _updating(updating)
    , _onToggle(std::move(onToggle))
    , _done(completed ? 1.0 : 0.0)
{
    setObjectName(QStringLiteral("taskCompletionBox"));
    setFixedSize(ZoomScope::px(this, 22), ZoomScope::px(this, 22));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Space, Return and Enter toggle it; focused from the keyboard it shows
    // the kit's ring.
    KitFocus::makePressable(this, [this] {
        if (_onToggle)
            _onToggle();
    });
    setAccessibleName(completed ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done"));
    setToolTip(accessibleName());
    KitAccessibility::setRole(this, QAccessible::CheckBox);
    KitAccessibility::setChecked(this, completed);
    setEnabled(!updating);
    if (wasCompleted != completed) {
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(150);
        fade->setStartValue(wasCompleted ? 1.0 : 0.0);
        fade->setEndValue(completed ? 1.0 : 0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _done = value.toReal();
            update();
        });
        _done = wasCompleted ? 1.0 : 0.0;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (updating) {
        auto* spin = new QVariantAnimation(this);
        spin->setDuration(900);
        spin->setStartValue(0);
        spin->setEndValue(360);
        spin->setLoopCount(-1);
        connect(spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            _spin = value.toInt();
            update();
        });
        spin->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void TaskCompletionBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal z = ZoomScope::factorAt(this);
    const QColor green(AppTheme::checkGreen);
    const qreal pen = 1.5 * z;
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    // The border and fill blend from the open look to the done look.
    const QColor open = AppTheme::bdrMedium(this);
    QColor border = AppTheme::mix(open, green, _done);
    border.setAlphaF(1.0);
    painter.setPen(QPen(border, pen));
    painter.setBrush(AppTheme::withAlpha(green, _done));
    painter.drawRoundedRect(box, 6 * z, 6 * z);
    const QColor white(AppTheme::inkOnFill);
    if (_updating) {
        const qreal side = 12 * z;
        const QRectF ring(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter.setPen(QPen(_completed ? white : open, 2 * z, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(ring, -_spin * 16, 270 * 16);
        return;
    }
    if (_done > 0) {
        const qreal side = 14 * z;
        const QRectF mark(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        painter.setOpacity(_done);
        KitIcons::paint(painter, mark, KitIcon::check, white);
    }
}

void TaskCompletionBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TaskCompletionBox::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (rect().contains(event->position().toPoint()) && _onToggle)
        _onToggle();
}

TaskPriorityBar::TaskPriorityBar(KitInk colour, QWidget* parent)
    : QWidget(parent)
    , _ink(std::move(colour))
{
    setObjectName(QStringLiteral("taskPriorityBar"));
    setFixedWidth(ZoomScope::px(this, 4));
    setMinimumHeight(ZoomScope::px(this, 64));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize TaskPriorityBar::sizeHint() const
{
    return { ZoomScope::px(this, 4), ZoomScope::px(this, 64) };
}

void TaskPriorityBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour());
    const qreal r = 2 * ZoomScope::factorAt(this);
    painter.drawRoundedRect(QRectF(rect()), r, r);
}

TaskTapArea::TaskTapArea(std::function<void()> onTap)
    : TaskTapArea([tap = std::move(onTap)](QWidget*) {
        if (tap)
            tap();
    })
{ }

TaskTapArea::TaskTapArea(std::function<void(QWidget* self)> onTap)
    : _onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    KitFocus::makePressable(this, [this] {
        if (_onTap)
            _onTap(this);
    });
}

void TaskTapArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TaskTapArea::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (rect().contains(event->position().toPoint()) && _onTap)
        _onTap(this);
}

TaskTapTarget::TaskTapTarget(QWidget* face, std::function<void()> onTap)
    : TaskTapArea(std::move(onTap))
{
    hold(face);
}

TaskTapTarget::TaskTapTarget(QWidget* face, std::function<void(QWidget* self)> onTap)
    : TaskTapArea(std::move(onTap))
{
    hold(face);
}

void TaskTapTarget::hold(QWidget* face)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face);
}

void TaskStruckLabel::paintEvent(QPaintEvent* event)
{
    KitLabel::paintEvent(event);
    const QFont face = KitPaint::font(this, textSpec());
    QTextLayout layout(text(), face);
    layout.beginLayout();
    QList<qreal> widths;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid() || (maxLines() > 0 && widths.size() >= maxLines()))
            break;
        line.setLineWidth(width());
        widths << std::min<qreal>(line.naturalTextWidth(), width());
    }
    layout.endLayout();
    if (widths.isEmpty())
        return;
    const qreal lineHeight = qreal(height()) / widths.size();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour(), 1.2));
    for (int i = 0; i < widths.size(); ++i) {
        const qreal y = lineHeight * i + lineHeight * 0.55;
        painter.drawLine(QPointF(0, y), QPointF(widths[i], y));
    }
}

TaskAvatarLetter::TaskAvatarLetter(QString letter, bool assigned)
    : _letter(std::move(letter))
    , _assigned(assigned)
{
    Zoom::setFixedSize(this, 20, 20);
}

void TaskAvatarLetter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor purple(AppTheme::secondary);
    painter.setBrush(_assigned ? AppTheme::withAlpha(purple, 0.15) : AppTheme::bdrLight(this));
    painter.drawEllipse(rect());
    // The purple is lightened on a dark theme so the letter reads.
    painter.setPen(_assigned ? AppTheme::accentAdapted(this, purple) : AppTheme::txtSecondary(this));
    painter.setFont(KitPaint::font(this, KitText::captionSemiBold));
    painter.drawText(rect(), Qt::AlignCenter, _letter);
}
