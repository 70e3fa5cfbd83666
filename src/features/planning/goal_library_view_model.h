#pragma once

#include "data/chat_payloads/screen_snapshot.h"
#include "data/planning/goal.h"
#include "features/planning/planning_services.h"
#include "ui/content/library_controller.h"

#include <QObject>

// The goal library ("/goals/library"): ready-made goals handed to the
// assistant with "Use this goal".
class GoalLibraryViewModel : public QObject {
    Q_OBJECT
public:
    explicit GoalLibraryViewModel(PlanningServices services, QObject* parent = nullptr);

    LibraryController<GoalLibraryEntry>& library() { return *_library; }
    const PlanningServices& services() const { return _services; }

    // The trimmed metric label and target hint joined by " · "; empty when both are.
    static QString metaLine(const GoalLibraryEntry& entry);
    static QString usePrompt(const GoalLibraryEntry& entry);
    static ScreenSnapshot snapshotFor(
        const GoalLibraryEntry& entry, std::optional<ScreenIntent> intent, std::optional<QString> targetId);
    void use(const GoalLibraryEntry& entry);

private:
    PlanningServices _services;
    LibraryController<GoalLibraryEntry>* _library;
};
