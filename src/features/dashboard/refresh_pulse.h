#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The veil a refreshing tile wears: the secondary text colour at an opacity
// that swings from 0.04 to 0.12 and back, 900 ms each way (ease in and out),
// without end while a tile is refreshed. A painted view runs one pulse and
// repaints its refreshing tiles on every tick.
class RefreshPulse : public QObject {
    Q_OBJECT
public:
    static constexpr int halfCycleMs = 900;
    static constexpr double lowest = 0.04;
    static constexpr double highest = 0.12;

    explicit RefreshPulse(QObject* parent = nullptr);

    // Runs while `active` (a tile of the view is refreshing).
    void setActive(bool active);
    bool isActive() const { return _timer.isActive(); }
    double veil() const;
    // The veil `elapsedMs` into the pulse.
    static double veilAt(qint64 elapsedMs);

Q_SIGNALS:
    void tick();

private:
    QTimer _timer;
    QElapsedTimer _clock;
};
