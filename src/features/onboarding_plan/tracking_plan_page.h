#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QDate>
#include <QHash>
#include <QWidget>

#include <optional>

class ElegantTextField;
class KitLabel;
class PlanBeatFrame;
class PlanCadenceChip;
class PrimaryButton;
class QHBoxLayout;
class QVBoxLayout;
class TextActionButton;
class TrackingPlanViewModel;
struct TrackingPlanState;
struct TrackingSectionDraft;

// One section of the tracking plan: its title and line, the accounts it
// needs, its rows (the first 10 until "N more rows" is tapped) and the add
// field, or in the dates section the add-date form. What is typed, the open
// form and the long list are the card's own and survive reloads of the plan.
class TrackingSectionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int shortList = 10;

    TrackingSectionCard(TrackingPlanViewModel* model, QWidget* parent = nullptr);

    void setSection(int index, const TrackingSectionDraft& section, const std::optional<QString>& connecting);
    int rowsShown() const { return _rowsShown; }
    QString moreLink() const;
    void showAll();
    ElegantTextField* addField() const { return _add; }
    ElegantTextField* dateTitleField() const { return _dateTitle; }
    void openDateForm();
    void pickDate(QDate date);
    // Enter in the add field or a tap on its plus: false when nothing but
    // blanks was typed.
    bool submitAddRow();
    // "Add" in the date form: false when the title or the day is missing.
    bool submitDate();
    bool dateFormOpen() const { return _addingDate; }
    QStringList connectStates() const { return _connectStates; }

private:
    void rebuild();
    bool formHasFocus() const;
    void closeDateForm(bool focusBack);

    TrackingPlanViewModel* _model = nullptr;
    int _index = 0;
    bool _dates = false;
    bool _showAll = false;
    bool _addingDate = false;
    std::optional<QDate> _picked;
    int _rowsShown = 0;
    int _rowCount = 0;
    // Whether each row was ticked when last shown, by row: a row made again
    // with the other state blends its tint over from the old one.
    QHash<QString, bool> _shownTicks;
    KitLabel* _title = nullptr;
    KitLabel* _line = nullptr;
    QHBoxLayout* _connect = nullptr;
    QStringList _connectStates;
    QWidget* _divider = nullptr;
    QVBoxLayout* _rows = nullptr;
    TextActionButton* _more = nullptr;
    KitLabel* _nothing = nullptr;
    ElegantTextField* _add = nullptr;
    QWidget* _dateClosed = nullptr;
    QWidget* _dateOpen = nullptr;
    ElegantTextField* _dateTitle = nullptr;
    TextActionButton* _dateButton = nullptr;
};

// "/onboarding/tracking-plan": what the assistant will track, by section,
// with the further tools it could watch; "Track these for me" commits the
// plan and returns to the walker.
class OnboardingTrackingPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingTrackingPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/tracking-plan"), QWidget* parent = nullptr);

    TrackingPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    TrackingSectionCard* sectionCard(const QString& key) const { return _cards.value(key); }
    bool showsEmptyCard() const;
    bool showsStillLooking() const;
    QStringList catalogueTrailing() const { return _catalogueStates; }

private:
    void render();
    void renderCatalogue(const TrackingPlanState& state);

    OnboardingPlanServices _services;
    TrackingPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    KitLabel* _timezone = nullptr;
    QVBoxLayout* _sectionsLayout = nullptr;
    QHash<QString, TrackingSectionCard*> _cards;
    QList<QString> _order;
    QWidget* _empty = nullptr;
    QWidget* _catalogue = nullptr;
    QVBoxLayout* _catalogueRows = nullptr;
    QStringList _catalogueStates;
    QWidget* _stillLooking = nullptr;
};
