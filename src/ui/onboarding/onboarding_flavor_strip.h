#pragma once

#include "ui/onboarding/onboarding_timers.h"

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class KitLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The persona whose lines the strip shows: its id and its flavour lines.
struct FlavorPersona {
    QString id;
    QStringList flavorLines;
};

namespace flavor_rotation {
// The index a tick shows: the random `draw` (0..count-1), or the next one
// (wrapping) when it equals the index in view, so that with two or more
// lines the line always changes.
int nextIndex(int current, int count, int draw);
} // namespace flavor_rotation

// One persona-flavoured line at a time under a loading view, with a pulsing
// dot before it, changing every `interval` to a random other line (never the
// same one twice in a row). Shows nothing and takes no space without a
// persona or lines.
class OnboardingFlavorStrip : public QWidget {
    Q_OBJECT
public:
    // Gives a uniformly random index in 0..count-1.
    using Draw = std::function<int(int count)>;

    static constexpr std::chrono::milliseconds defaultInterval { 4000 };

    explicit OnboardingFlavorStrip(std::optional<FlavorPersona> persona,
        std::chrono::milliseconds interval = defaultInterval,
        OnboardingTimers& timers = OnboardingTimers::system(), Draw draw = {}, QWidget* parent = nullptr);
    ~OnboardingFlavorStrip() override;

    // Another persona (by id) draws a new starting line; the same id keeps
    // the line in view. The rotation goes on as it was set up.
    void setPersona(std::optional<FlavorPersona> persona);

    QString currentLine() const;
    int index() const { return _index; }
    bool rotating() const { return _timer != 0; }
    bool showsAnything() const;
    KitLabel* lineLabel() const { return _line; }

private:
    void seedIndex();
    void maybeStartRotation();
    void arm();
    void tick();
    void render();

    std::optional<FlavorPersona> _persona;
    std::chrono::milliseconds _interval;
    OnboardingTimers& _timers;
    Draw _draw;
    int _lineCount = 0; // the lines taken when the rotation was set up
    int _index = 0;
    int _timer = 0;
    QWidget* _dot;
    KitLabel* _line;
    QGraphicsOpacityEffect* _lineOpacity;
    QPropertyAnimation* _crossFade;
};
