#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

// The one restartable pause after typing in a search box: every restart
// drops the pending text, and `elapsed` carries the last text once the box
// has been quiet for the pause.
class SearchPause : public QObject {
    Q_OBJECT
public:
    static constexpr int pauseMs = 350;

    explicit SearchPause(QObject* parent = nullptr);

    void restart(const QString& text);
    void cancel();
    bool isPending() const { return _timer.isActive(); }

Q_SIGNALS:
    void elapsed(const QString& text);

private:
    QTimer _timer;
    QString _text;
};
