#pragma once

#include "data/planning/routine.h"
#include "data/planning/sequence.h"
#include "features/planning/planning_services.h"
#include "ui/content/library_controller.h"

#include <QObject>

// The two libraries that add ready-made items: check-ins
// ("/routines/library") and follow-up plans ("/sequences/library"). One
// import at a time; an added entry reads "Added" in place.
class CheckinLibraryViewModel : public QObject {
    Q_OBJECT
public:
    explicit CheckinLibraryViewModel(PlanningServices services, QObject* parent = nullptr);
    LibraryController<CheckinLibraryEntry>& library() { return *_library; }
    void add(const CheckinLibraryEntry& entry);

private:
    PlanningServices _services;
    LibraryController<CheckinLibraryEntry>* _library;
};

class PlanLibraryViewModel : public QObject {
    Q_OBJECT
public:
    explicit PlanLibraryViewModel(PlanningServices services, QObject* parent = nullptr);
    LibraryController<FollowUpPlanLibraryEntry>& library() { return *_library; }
    static QString metaLine(const FollowUpPlanLibraryEntry& entry); // "3 emails"
    void add(const FollowUpPlanLibraryEntry& entry);
    // Opens the read view of one plan.
    void open(const FollowUpPlanLibraryEntry& entry);

private:
    PlanningServices _services;
    LibraryController<FollowUpPlanLibraryEntry>* _library;
};
