#pragma once

#include "base/view_model.h"
#include "features/desktop_context/desktop_context_services.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>

// How the status chip looks for the engine's state.
struct DesktopContextChipPresentation {
    enum class Tone { hidden, muted, orange, green };
    Tone tone = Tone::hidden;
    QString tooltip; // the icon form's
    QString label; // the label form's
    bool hollow = true;
    bool operator==(const DesktopContextChipPresentation&) const = default;
};

enum class DesktopContextChipAction { pause30, pauseIndefinite, excludeCurrentApp, whatIveSeen, turnOff };

struct DesktopContextChipMenuEntry {
    DesktopContextChipAction action;
    QString caption; // plain text: an application's name is shown as written
    bool enabled = true;
    bool destructive = false;
};

// The status chip without widgets: its presentation, its menu and the
// menu's actions (pause for 30 minutes, pause, never look at this app, what
// I've seen, turn it off).
class DesktopContextChipViewModel : public ViewModel {
    Q_OBJECT
public:
    static constexpr int timedPauseMinutes = 30;

    explicit DesktopContextChipViewModel(DesktopContextServices services, QObject* parent = nullptr);

    DesktopContextChipPresentation presentation() const;
    bool isVisible() const { return presentation().tone != DesktopContextChipPresentation::Tone::hidden; }
    QList<DesktopContextChipMenuEntry> menu() const;

    void choose(DesktopContextChipAction action);
    QCoro::Task<> chooseNow(DesktopContextChipAction action);

private:
    QCoro::Task<> excludeCurrentApp();
    QCoro::Task<> turnOff();

    DesktopContextServices _services;
};
