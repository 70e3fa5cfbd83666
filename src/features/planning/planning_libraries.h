#pragma once

#include "base/loadable.h"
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
    // Opens the read view of one plan; when it comes back having added the
    // plan, the library loads again quietly.
    void open(const FollowUpPlanLibraryEntry& entry);
    QCoro::Task<> openNow(FollowUpPlanLibraryEntry entry);

private:
    PlanningServices _services;
    LibraryController<FollowUpPlanLibraryEntry>* _library;
};

// One ready-made follow-up plan read in full ("/sequences/library/:tag"),
// opened from its library card (with the entry) or by its path alone.
class PlanReadViewModel : public QObject {
    Q_OBJECT
public:
    PlanReadViewModel(PlanningServices services, QString tag, std::optional<FollowUpPlanLibraryEntry> entry,
        QObject* parent = nullptr);

    const QString& tag() const { return _tag; }
    const std::optional<FollowUpPlanLibraryDetail>& detail() const { return _detail.value(); }
    bool isLoading() const { return !_detail.isSettled(); }
    std::optional<QString> error() const;
    bool isBusy() const { return _busy; }
    bool isAdded() const { return _added; }

    QString title() const;
    QString categoryLabel() const;
    static QString dayLabel(qint64 offsetMinutes); // "Day 2"
    static QString stepBrief(const FollowUpPlanLibraryStep& step);
    QString stopLine() const;

    void load(bool silent = false);
    QCoro::Task<> loadNow(bool silent = false);
    void add();
    QCoro::Task<bool> addNow();
    // Closes the view with whether the plan was added.
    void back();

Q_SIGNALS:
    void changed();

private:
    PlanningServices _services;
    QString _tag;
    std::optional<FollowUpPlanLibraryEntry> _entry;
    Loadable<FollowUpPlanLibraryDetail> _detail;
    bool _busy = false;
    bool _added = false;
};
