#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/planning/sequence.h"
#include "features/planning/plan_timeline.h"
#include "features/planning/planning_actions.h"
#include "features/planning/planning_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>

#include <optional>

// One follow-up plan ("/sequences/:id"): its figures, whose progress the
// timeline shows (everyone or one person), the people on it and the plan's
// own changes, each followed by a reload.
class PlanDetailViewModel : public ViewModel {
    Q_OBJECT
public:
    struct Figure {
        qint64 value = 0;
        QString label;
        bool attention = false;
        friend bool operator==(const Figure&, const Figure&) = default;
    };
    // What one load gives: the plan and the people on it.
    struct Loaded {
        std::optional<Sequence> plan;
        QList<SequenceEnrollment> enrollments;
    };
    struct Chip {
        QString label;
        std::optional<int> enrollment; // none: "Everyone"; -1: the "+N" chip
        bool selected = false;
        std::optional<plan_timeline::Tone> dot;
    };

    PlanDetailViewModel(PlanningServices services, QString id, QObject* parent = nullptr);

    const std::optional<Sequence>& plan() const;
    const QList<SequenceEnrollment>& enrollments() const;
    bool isLoading() const { return !_load.isSettled(); }
    std::optional<QString> error() const;
    QString title() const;

    QList<Figure> figures() const;
    QList<Chip> strip() const;
    std::optional<int> focusedIndex() const;
    void focusOn(const std::optional<QString>& enrollmentId);
    void toggle(qint64 order);
    QList<plan_timeline::Cell> cells() const;

    static QString statusWords(const SequenceEnrollment& e);
    static plan_timeline::Tone enrollmentTone(const SequenceEnrollment& e);
    QString manageLine(const SequenceEnrollment& e) const; // "Step 2 of 4 · Lead"
    // What a person's "Manage" menu offers, and its entries' texts.
    static QList<PlanningAction> enrollmentActions(const SequenceEnrollment& e);
    static QStringList enrollmentMenu(const SequenceEnrollment& e);
    // What the plan's own menu offers, and its entries' texts.
    QList<PlanningAction> planActions() const;
    QStringList planMenu() const;

    void load();
    QCoro::Task<> loadNow();
    void actOnEnrollment(const SequenceEnrollment& e, PlanningAction action);
    QCoro::Task<bool> setEnrollment(SequenceEnrollment e, EnrollmentStatus status, QString word);
    void actOnPlan(PlanningAction action);
    void openLocation(const QString& location);
    QCoro::Task<bool> runPlanAction(PlanningAction action);

private:
    PlanningServices _services;
    QString _id;
    Loadable<Loaded> _load;
    std::optional<QString> _focused;
    QSet<qint64> _toggled;
};
