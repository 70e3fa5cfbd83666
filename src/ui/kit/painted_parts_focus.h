#pragma once

#include <QObject>
#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

// What a widget that paints several controls of its own (steps, a title, a
// grid, a row of actions) tells the keyboard about them.
struct PaintedParts {
    std::function<int()> count;
    // Where part `index` is drawn, in the widget's coordinates.
    std::function<QRectF(int index)> rect;
    // Enter, Return or Space on part `index` (the same as a click on it).
    std::function<void(int index)> press;
    // Optional: an arrow, Home, End, Page Up or Page Down on part `index`;
    // true when the part took the key (it moved inside, say).
    std::function<bool(int index, int key)> key;
    // Optional: what assistive technology calls part `index`; with it, each
    // part is an item of the widget there, pressed on its own.
    std::function<QString(int index)> name;
    qreal ringRadius = 8;
    // A list of rows: one Tab stop, the arrows (Home, End) move between the
    // parts, and `reveal` scrolls the part moved to into view.
    bool arrowsMove = false;
    std::function<void(int index)> reveal;
};

// Makes each painted part of `widget` a stop of the Tab chain: Tab comes
// in on the first part (Shift+Tab on the last) and walks the parts before it
// leaves the widget (with `arrowsMove`, the arrows walk them and Tab comes
// back to the part it left), the part the keyboard is on shows the kit's ring (the
// widget's paint calls paintRing() last), Enter, Return and Space press it.
// A click leaves the focus where it was. Lives as long as the widget.
class PaintedPartsFocus : public QObject {
public:
    PaintedPartsFocus(QWidget* widget, PaintedParts parts);

    // The part the keyboard is on; -1 while the widget has no keyboard focus.
    int current() const;
    // Paints the ring round the current part while the keyboard is on one.
    void paintRing(QPainter& painter) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int count() const;
    void moveTo(int index);

    QWidget* _widget;
    PaintedParts _parts;
    int _current = -1;
    bool _keyboard = false;
};
