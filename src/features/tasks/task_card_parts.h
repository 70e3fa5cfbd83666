#pragma once

#include "data/core/task_vocabulary.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_style.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// The colour a task tone is drawn in: the theme's secondary or tertiary
// text, or the fixed blue, red, green or amber.
KitInk taskToneInk(TaskTone tone);

// The task card's completion box: 22 by 22 pixels, corner radius 6, a
// 1.5-pixel border (green when done, the theme's medium border otherwise),
// filled green with a white check when done; a small white ring turns while
// the task's change is on its way. A change of the done state fades over
// 150 ms. A click runs the given action.
class TaskCompletionBox : public QWidget {
    Q_OBJECT
public:
    // `wasCompleted` is how the box was last drawn for this task; when it
    // differs from `completed` the box fades from the old look to the new.
    TaskCompletionBox(bool completed, bool updating, bool wasCompleted, std::function<void()> onToggle,
        QWidget* parent = nullptr);

    bool completed() const { return _completed; }
    bool updating() const { return _updating; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _completed;
    bool _updating;
    std::function<void()> _onToggle;
    qreal _done = 0; // 0 open .. 1 done, animated
    int _spin = 0; // the ring's angle while updating
};

// The card's priority bar: 4 pixels wide, at least 64 tall, corner radius 2.
class TaskPriorityBar : public QWidget {
    Q_OBJECT
public:
    explicit TaskPriorityBar(KitInk colour, QWidget* parent = nullptr);

    QColor colour() const { return _ink.resolve(this); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitInk _ink;
};

// A plain widget that reports a click on it (pressed and released inside),
// or Enter, Return or Space once Tab reached it (it shows the kit's ring),
// for rows, pills and labels that open a picker or run an action.
class TaskTapArea : public QWidget {
public:
    explicit TaskTapArea(std::function<void()> onTap);
    // The tap hands over the area, for a popup to open at.
    explicit TaskTapArea(std::function<void(QWidget* self)> onTap);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(QWidget*)> _onTap;
};

// A tap area around `face`, for pills and labels that open a picker.
class TaskTapTarget : public TaskTapArea {
public:
    TaskTapTarget(QWidget* face, std::function<void()> onTap);
    // The tap hands over the target, for a popup to open at.
    TaskTapTarget(QWidget* face, std::function<void(QWidget* self)> onTap);

private:
    void hold(QWidget* face);
};

// A label whose lines are struck through (the title of a done task).
class TaskStruckLabel : public KitLabel {
public:
    using KitLabel::KitLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The assignee's letter in a circle of radius 10: purple on a light purple
// when someone is assigned, the secondary text on the light border colour
// otherwise.
class TaskAvatarLetter : public QWidget {
public:
    TaskAvatarLetter(QString letter, bool assigned);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _letter;
    bool _assigned;
};
