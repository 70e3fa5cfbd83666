#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

class ElegantAdvisoryCard;
class ElegantCard;
class PlanBeatFrame;
class PlanSelectChip;
class PlanSheetCard;
class PlanSheetsViewModel;
class PrimaryButton;
class QVBoxLayout;
class RowEditAffordance;
struct SheetReview;

// "/onboarding/plan-sheets": one card per plan sheet the server prepared,
// in which the leader changes numbers, answers a few questions and approves
// the sheet; after the last approval the page returns to the walker. The
// cards are kept by sheet id, their rows' rewrite affordances by row key.
class OnboardingPlanSheetPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPlanSheetPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/plan-sheets"), QWidget* parent = nullptr);

    PlanSheetsViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    QList<PlanSheetCard*> cards() const { return _cardOrder; }
    bool showsDegradedNote() const;
    bool showsNoSheetsCard() const;
    bool showsAllApprovedStrip() const;

private:
    void render();
    void renderSheet(int sheet);
    void keepingTheScroll(const std::function<void()>& change);

    OnboardingPlanServices _services;
    PlanSheetsViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    ElegantAdvisoryCard* _degraded = nullptr;
    ElegantCard* _noSheets = nullptr;
    QVBoxLayout* _cardColumn = nullptr;
    QWidget* _allApproved = nullptr;
    QHash<QString, PlanSheetCard*> _cards;
    QList<PlanSheetCard*> _cardOrder;
    bool _scrollHeld = false; // the scroll bar gives back held room
};

// One sheet: its title and goal chips, its rows (each in a row rewrite
// affordance kept by row key), its questions, the error line and "Approve
// plan"; once approved, the short green card with the locked-in line.
class PlanSheetCard : public QWidget {
    Q_OBJECT
public:
    PlanSheetCard(
        PlanSheetsViewModel* model, const OnboardingPlanServices& services, QWidget* parent = nullptr);

    void setSheet(int index);
    int index() const { return _index; }

    bool showsApproved() const;
    QString approvedLine() const;
    QString titleText() const;
    QStringList goalChips() const;
    QString questionsHeading() const;
    QString errorText() const;
    PrimaryButton* approveButton() const { return _approve; }
    bool approveBusy() const;
    // The approved card holds the focus an approval made from the keyboard
    // left on it.
    bool holdsApprovedFocus() const;
    // Gives the first control of the open card the keyboard's focus.
    bool focusFirstControl();
    RowEditAffordance* affordance(const QString& rowKey) const { return _affordances.value(rowKey); }
    // The words a row shows now (its label and value part), and its chips.
    QStringList rowTexts(const QString& rowKey) const;
    // The goal chips under a row.
    QStringList rowGoalChips(const QString& rowKey) const;
    QList<PlanSelectChip*> chipsOf(const QString& key) const;
    // The inline threshold field of the row in edit, else none.
    class ElegantTextField* editField() const { return _editField; }
    class ElegantTextField* budgetField(const QString& questionKey) const
    {
        return _budgetFields.value(questionKey);
    }
    // Taps the value part of a threshold row (its edit starts when it may).
    void tapValue(const QString& rowKey);

protected:
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* buildRowView(const SheetReview& review, int rowIndex);
    QWidget* buildQuestion(const SheetReview& review, int questionIndex);
    void renderRows(const SheetReview& review);
    void renderQuestions(const SheetReview& review);
    // The choice and budget chips are kept across rebuilds by their row or
    // question key and caption, updated in place.
    void parkChips();
    PlanSelectChip* placeChip(class KitFlowLayout* flow, const QString& owner, const QString& caption,
        bool selected, std::function<void()> onTap);
    void dropParkedChips();

    PlanSheetsViewModel* _model;
    OnboardingPlanServices _services;
    int _index = -1;
    bool _rebuilding = false; // the rows and questions are being made again
    ElegantCard* _open = nullptr;
    ElegantCard* _done = nullptr;
    class KitLabel* _title = nullptr;
    class KitIconView* _contentGlyph = nullptr;
    QWidget* _goalChips = nullptr;
    QVBoxLayout* _rows = nullptr;
    QHash<QString, RowEditAffordance*> _affordances;
    QHash<QString, QWidget*> _rowHosts;
    QHash<QString, QList<PlanSelectChip*>> _chips;
    QHash<QString, PlanSelectChip*> _parkedChips;
    QHash<QString, std::function<void()>> _valueTaps;
    QWidget* _questions = nullptr;
    class ElegantSectionLabel* _questionsLabel = nullptr;
    QVBoxLayout* _questionColumn = nullptr;
    QHash<QString, class ElegantTextField*> _budgetFields;
    class ElegantTextField* _editField = nullptr;
    QWidget* _errorSlot = nullptr;
    QString _error;
    PrimaryButton* _approve = nullptr;
    class CircularLoader* _spinner = nullptr;
    // The approve button had the keyboard's focus when it went busy: the
    // open card holds it until the button is ready again or the sheet is
    // approved.
    bool _openHoldsFocus = false;
    class KitLabel* _doneTitle = nullptr;
    class KitIconView* _doneGlyph = nullptr;
    class KitLabel* _doneLine = nullptr;
};
