#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QHash>
#include <QWidget>

class CircularLoader;
class ElegantAdvisoryCard;
class ElegantTextField;
class ElegantToneChip;
class KitAnimation;
class KitFlowLayout;
class KitLabel;
class PlanBeatFrame;
class PlanCadenceChip;
class PlanCheckBox;
class QVBoxLayout;
class RowEditAffordance;
class TextActionButton;
class WatchPlanViewModel;
struct WatchRow;
struct WatchSection;

// One row of a watch section: the tick box, the title, the reason, the
// identifier, the goal chips and the cadence chip; a tap flips it.
class WatchRowView : public QWidget {
    Q_OBJECT
public:
    WatchRowView(std::function<void()> onToggle, QWidget* parent = nullptr);

    void setRow(const WatchRow& row, int position, const QHash<QString, QString>& goalNames);
    QString title() const;
    QString identifierShown() const;
    QStringList goalChips() const;
    PlanCadenceChip* cadenceChip() const { return _cadence; }
    PlanCheckBox* checkBox() const { return _check; }
    // The row's tint, from 0 (as unticked) to 1 (as ticked); moves over
    // 150 ms when the tick changes.
    qreal tint() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> _onToggle;
    PlanCheckBox* _check = nullptr;
    KitLabel* _title = nullptr;
    KitLabel* _rationale = nullptr;
    KitLabel* _identifier = nullptr;
    QWidget* _goals = nullptr;
    KitFlowLayout* _goalsLayout = nullptr;
    QStringList _goalNames;
    PlanCadenceChip* _cadence = nullptr;
    KitAnimation* _tint = nullptr;
    bool _shown = false; // a row has been set once
    int _position = 0;
};

// One watch section's card: its title, its rows (kept by position, so an
// open rewrite survives a redraw) and its add field, whose typed text is
// kept for as long as the section's key is on the page.
class WatchSectionCard : public QWidget {
    Q_OBJECT
public:
    WatchSectionCard(
        int index, WatchPlanViewModel* model, OnboardingRowPatchApi api, QWidget* parent = nullptr);

    void setIndex(int index) { _index = index; }
    void setSection(const WatchSection& section, const QHash<QString, QString>& goalNames);
    int rowCount() const { return int(_slots.size()); }
    WatchRowView* rowView(int row) const;
    RowEditAffordance* rowAffordance(int row) const;
    ElegantTextField* addField() const { return _add; }

private:
    int _index = 0;
    WatchPlanViewModel* _model = nullptr;
    OnboardingRowPatchApi _api;
    KitLabel* _title = nullptr;
    QVBoxLayout* _rows = nullptr;
    struct Slot {
        RowEditAffordance* affordance = nullptr;
        WatchRowView* view = nullptr;
        QWidget* divider = nullptr;
    };
    QList<Slot> _slots;
    ElegantTextField* _add = nullptr;
};

// "/onboarding/watch-plan" (also "/_dev/watch-plan"): what the assistant
// proposes to watch, by section; the leader unticks, adds, re-times and
// rewords rows, may change the time zone, and "Watch these for me" commits
// the ticked rows and returns to the walker.
class OnboardingWatchPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingWatchPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/watch-plan"), QWidget* parent = nullptr);

    WatchPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    int sectionCount() const;
    WatchSectionCard* sectionCard(int section) const;
    bool showsEmptyCard() const;
    ElegantTextField* emptyField() const { return _emptyField; }
    QString timezoneLine() const;
    bool showsTimezoneSpinner() const;
    QString failuresNote() const;
    // The warming body: the gathering line and three skeleton sections under
    // the page's header, while the server gathers.
    bool showsWarmingBody() const;
    // "What I'll watch" and the line under it.
    bool showsHeader() const;
    QStringList automaticRows() const;
    // The time zone picker; a choice goes to the view model.
    void changeTimezone();

private:
    void render();

    OnboardingPlanServices _services;
    WatchPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    QWidget* _header = nullptr;
    QWidget* _timezoneStrip = nullptr;
    KitLabel* _timezoneLabel = nullptr;
    TextActionButton* _timezoneChange = nullptr;
    CircularLoader* _timezoneSpinner = nullptr;
    ElegantAdvisoryCard* _failures = nullptr;
    QString _failuresShown;
    QWidget* _warming = nullptr;
    QVBoxLayout* _sectionsLayout = nullptr;
    QHash<QString, WatchSectionCard*> _cards;
    QList<QString> _order;
    QWidget* _emptyCard = nullptr;
    ElegantToneChip* _emptyKindChip = nullptr;
    ElegantTextField* _emptyField = nullptr;
    QWidget* _automatic = nullptr;
    QVBoxLayout* _automaticRows = nullptr;
    QStringList _automaticShown;
};
