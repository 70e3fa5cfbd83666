#pragma once

#include "ui/kit/kit_style.h"
#include "ui/kit/kit_widget.h"

#include <QList>

#include <functional>

class KitAnimation;

// A painted line chart of one series at x = 0 .. n-1: horizontal grid
// lines every `interval` from 0 to `maxY`, value labels on the left at the
// grid lines and position labels below every `bottomStep` positions; the
// line curved (with a smoothness) or straight, its area filled with a
// vertical gradient or a flat tint. Hovering within 10 pixels of a point
// shows its tooltip text above it. Several lines may share the positions
// (setLines): a shorter line spans only the first positions. With
// `changeMs` a new set of lines moves there from the lines shown before,
// linearly over that time.
class KitLineChart : public KitWidget {
    Q_OBJECT
public:
    struct Settings {
        double maxY = 1;
        double interval = 1;
        bool curved = true;
        qreal smoothness = 0.18;
        bool gradientFill = true; // else a flat tint
        qreal fillAlpha = 0.18;
        QColor colour; // invalid: the accent
        qreal leftStrip = 36;
        qreal bottomStrip = 22;
        int bottomStep = 1;
        std::function<QString(double value)> leftLabel;
        std::function<QString(int index)> bottomLabel;
        std::function<QString(int index)> tooltip;
        KitInk gridInk; // null: the faint shade
        int changeMs = 0;
    };

    struct Line {
        QList<double> values;
        QColor colour; // invalid: the settings' colour
    };

    explicit KitLineChart(QWidget* parent = nullptr);
    void setSeries(const QList<double>& values, Settings settings);
    // Lines over `positions` positions (at least each line's length).
    void setLines(const QList<Line>& lines, int positions, Settings settings);
    const QList<double>& values() const { return _values; }
    const QList<Line>& lines() const { return _lines; }
    const Settings& settings() const { return _settings; }

    // The point of index i in widget coordinates.
    QPointF pointAt(int index) const;
    QPointF pointAt(int line, int index) const;
    // The point within 10 pixels of `pos`, or -1.
    int pointNear(const QPointF& pos) const;
    int hoveredPoint() const { return _hovered; }
    // 0 when a change starts moving, 1 once the lines stand where set.
    qreal changeProgress() const;
    void setHoveredPoint(int index);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF plotRect() const;
    void paintLine(QPainter& p, const Line& line, int lineIndex, const QRectF& plot);
    // Where the lines and the top of the range stand now, partway through
    // a change.
    double shownValue(int line, int index) const;
    double shownMaxY() const;

    QList<double> _values;
    QList<QList<double>> _from; // the values a change moves from
    double _fromMaxY = 1;
    KitAnimation* _change = nullptr;
    QList<Line> _lines;
    int _positions = 0;
    Settings _settings;
    int _hovered = -1;
};
