#pragma once

#include "shell/auth_elements.h"

#include <QWidget>

class KitAnimation;
class KitRevealBox;

// The signed-out pages' inline notice, opening and closing by its height
// together with the gap above it, so that the controls below slide instead
// of jumping when a message comes or goes. A notice that is not on screen
// changes at once. Closed, it takes no room.
class RevealingNotice : public QWidget {
    Q_OBJECT
public:
    static constexpr int durationMs = 160;

    RevealingNotice(AuthNotice::Kind kind, qreal gapAbove, QWidget* parent = nullptr);

    // The message asked for (the notice keeps showing the old one while it
    // closes).
    QString message() const { return _message; }
    // An empty message closes the notice.
    void setMessage(const QString& message);
    AuthNotice* notice() const { return _notice; }
    // 0 closed, 1 open.
    qreal openness() const;

private:
    void closeWhenDone();

    AuthNotice* _notice = nullptr;
    KitRevealBox* _box = nullptr;
    KitAnimation* _reveal = nullptr;
    QString _message;
};
