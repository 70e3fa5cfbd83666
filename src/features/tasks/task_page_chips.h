#pragma once

#include "ui/kit/kit_style.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// A widget whose size hint is measured at the zoom in force: it asks for
// its geometry again when the zoom changes, when it is put under another
// parent and when it shows.
class TaskZoomMeasured : public QWidget {
protected:
    bool event(QEvent* event) override;
};

// The number of a section's tasks on its colour at 12 %.
class TaskCountChip : public TaskZoomMeasured {
public:
    TaskCountChip(QString text, KitInk colour);

    // Measured at the zoom in force whenever asked: the chip is built
    // before it is put under the page, so a size taken then would be the
    // size at zoom 1.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _text;
    KitInk _ink;
};

// A tab of the narrow board's strip: the column's label and its number of
// tasks; the tab of the column in view in the accent (semi-bold label, fill
// at 14 %, border at 40 %).
class TaskBoardTab : public TaskZoomMeasured {
public:
    static constexpr TextSpec plain { 14, 500, 0.2, 1.4 };
    static constexpr TextSpec chosen { 14, 600, 0.2, 1.4 };

    TaskBoardTab(QString text, bool selected, std::function<void()> onTap);

    bool selected() const { return _selected; }

    // Measured at the zoom in force whenever asked (the tab is built before
    // it is put under the page).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _text;
    bool _selected;
    std::function<void()> _onTap;
};

// A row of `chips` (the filter sheet's, the narrow board's tabs) that wraps
// onto further lines, spaced 8 pixels at the zoom of `owner`. Its least
// height is that of the lines it wraps onto at its width, so that a page too
// short for it scrolls rather than squeezing it.
QWidget* taskChipRow(QWidget* owner, const QList<QWidget*>& chips);
