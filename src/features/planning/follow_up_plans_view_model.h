#pragma once

#include "data/planning/sequence.h"
#include "features/planning/planning_services.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>
#include <QObject>

// The follow-up plans ("/sequences"): the list, its search over names, and
// pause, resume and archive, each followed by a reload.
class FollowUpPlansViewModel : public QObject {
    Q_OBJECT
public:
    enum class Tone { info, success, warning, critical, neutral };
    struct LaneChip {
        QString text; // "2 running"
        Tone tone = Tone::neutral;
        friend bool operator==(const LaneChip&, const LaneChip&) = default;
    };

    explicit FollowUpPlansViewModel(PlanningServices services, QObject* parent = nullptr);

    ListController<Sequence>& list() { return *_list; }
    const ListController<Sequence>& list() const { return *_list; }
    bool controlsShown() const;

    static Tone statusTone(SequenceStatus status);
    static QString touchesText(const Sequence& plan); // "3 touches"
    // The lane chips (counts above zero, in lane order); empty: the summary
    // line reads summaryLine().
    static QList<LaneChip> laneChips(const Sequence& plan);
    static QString summaryLine(const Sequence& plan); // "3 touches · 5 people"

    void openLibrary();
    void openPlan(const Sequence& plan);
    void act(const Sequence& plan, const QString& action);
    QCoro::Task<bool> runAction(Sequence plan, QString action);

private:
    PlanningServices _services;
    ListController<Sequence>* _list;
};
