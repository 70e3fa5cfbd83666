#pragma once

#include <QWidget>

class KitLabel;

// A category's relevance floor on the notifications page: the caption
// "Only tell me about ones scoring N or higher", a track of the six whole
// scores 5 to 10 in the accent colour, and the value as text at its end.
// Dragging, a click on the track, the arrow, Home, End and Page keys and
// the wheel move it one whole score at a time; each step the leader makes
// is told once through changed(). setValue() tells nothing.
class RelevanceSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int lowest = 5;
    static constexpr int highest = 10;

    // `value` as it is saved: the caption and the value label name it as
    // it is; the thumb sits at it clamped to 5..10.
    explicit RelevanceSlider(qint64 value, QWidget* parent = nullptr);

    int value() const { return _value; } // the thumb's score
    void setValue(qint64 value);
    KitLabel* caption() const { return _caption; }
    KitLabel* valueLabel() const { return _valueLabel; }
    QWidget* track() const { return _track; }
    bool isDragging() const { return _dragging; }

    // The score nearest a point of the track, and a score's point on it.
    int scoreAt(qreal x) const;
    qreal pointOf(int score) const;

Q_SIGNALS:
    void changed(int value);
    void dragStarted();
    void dragEnded();

private:
    friend class RelevanceTrack;
    void step(int value); // a change by the leader
    void showValue(qint64 shown);

    int _value = 8;
    bool _dragging = false;
    KitLabel* _caption = nullptr;
    KitLabel* _valueLabel = nullptr;
    QWidget* _track = nullptr;
};
