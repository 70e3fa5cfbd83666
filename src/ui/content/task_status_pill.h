#pragma once

#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

// The colour of a task status at `context`: done (COMPLETED or DONE)
// 0xFF0F7B0F, IN_PROGRESS 0xFF0078D4, BLOCKED 0xFFE53E3E, CANCELLED the
// tertiary text colour, anything else the secondary text colour (letter case
// ignored).
QColor taskStatusTone(const QString& status, const QWidget* context);

struct TaskStatusPillStyle {
    TextSpec label { 12, 500, 0.2, 1.3 };
    KitInsets padding = KitInsets::symmetric(8, 3);
    qreal radius = 6;
    qreal fillAlpha = 0.10;
    qreal borderAlpha = 0.22;
    qreal borderWidth = 0.5;
    qreal iconGap = 2;
    qreal iconSize = 14;
};

namespace TaskStatusPillStyles {
inline constexpr TaskStatusPillStyle standard {};
} // namespace TaskStatusPillStyles

// A task's status as a pill in the status tone: fill 10 %, half-pixel
// border 22 %, the status label (formatTaskStatus) in the tone, and an
// optional trailing icon 2 pixels after it. The pill takes no clicks; pages
// that open a status menu from it wrap it themselves.
class TaskStatusPill : public KitWidget {
    Q_OBJECT
public:
    explicit TaskStatusPill(const QString& status, KitIcon trailingIcon = KitIcon::none,
        QWidget* parent = nullptr, const TaskStatusPillStyle& style = TaskStatusPillStyles::standard);

    void setStatus(const QString& status);
    QString status() const { return _status; }
    QString label() const;
    QColor tone() const { return taskStatusTone(_status, this); }
    KitIcon trailingIcon() const { return _icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TaskStatusPillStyle _style;
    QString _status;
    KitIcon _icon;
};

// The "·" set between the items of a task's meta line, in the tertiary text
// colour.
class TaskMetaSeparator : public KitLabel {
    Q_OBJECT
public:
    explicit TaskMetaSeparator(QWidget* parent = nullptr);
};
