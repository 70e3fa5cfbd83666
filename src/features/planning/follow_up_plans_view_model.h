#pragma once

#include "data/planning/sequence.h"
#include "features/planning/planning_services.h"
#include "features/planning/work_list_source.h"
#include "ui/content/list_controller.h"

#include <QCoro/QCoroTask>

// The follow-up plans ("/sequences"): the list, its search over names, and
// pause, resume and archive, each followed by a reload.
class FollowUpPlansViewModel : public WorkListSource {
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
    bool controlsShown() const override;
    ListControllerBase& controller() override { return *_list; }
    int itemCount() const override { return int(_list->items().size()); }
    QList<WorkRow> rows() const override;

    static Tone statusTone(SequenceStatus status);
    static QString touchesText(const Sequence& plan); // "3 touches"
    // The lane chips (counts above zero, in lane order); empty: the summary
    // line reads summaryLine().
    static QList<LaneChip> laneChips(const Sequence& plan);
    static QString summaryLine(const Sequence& plan); // "3 touches · 5 people"

    // Pause or resume and archive, as the plan's status offers.
    static QList<PlanningAction> actionsFor(SequenceStatus status);

    void openLibrary() override;
    void openPlan(const Sequence& plan);
    void openRow(const QString& id) override;
    void act(const Sequence& plan, PlanningAction action);
    void actOn(const QString& id, PlanningAction action) override;
    QCoro::Task<bool> runAction(Sequence plan, PlanningAction action);

private:
    PlanningServices _services;
    ListController<Sequence>* _list;
};
