#pragma once

#include "features/onboarding_goals/goals_beat_services.h"
#include "features/onboarding_goals/goals_beat_view_model.h"

#include <QList>
#include <QWidget>

class ElegantTextField;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class QVBoxLayout;
class OnboardingProgressStrip;

// The goals beat page: proposals grouped by subject, the leader's own goals
// and Continue, on the onboarding frame.
class OnboardingGoalsPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingGoalsPage(
        GoalsBeatServices services = {}, const QString& routePath = {}, QWidget* parent = nullptr);
    ~OnboardingGoalsPage() override;

    GoalsBeatViewModel* viewModel() const { return _vm; }
    PrimaryButton* continueButton() const { return _continue; }
    KitLabel* footerStatus() const { return _status; }
    // The proposal cards shown now, grouped ones first.
    int cardCount() const { return _cardCount; }
    // Builds or refreshes every widget from the view model's state.
    void render();

    // A proposal card's fill and border blend over this when it is ticked.
    static constexpr int proposalRestyleMs = 150;

private:
    void rebuildSections();
    // `wasExpanded`: how the section was drawn before, so its chevron swings.
    QWidget* sectionHeader(const QString& label, int total, int picked, bool expanded, bool wasExpanded,
        std::function<void()> toggle);
    QWidget* proposalCard(const GoalProposalItem& item, const QString& key, bool shaded);
    // The section's count: "2 of 4 picked" on the orange tint, or the plain
    // count on the secondary surface.
    static void styleCountPill(QWidget* pill, int picked, int total);

    GoalsBeatServices _services;
    GoalsBeatViewModel* _vm = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    // The skeleton or the crafting line, and the load failure, stand in for
    // the proposals until they are read.
    LoadFaces* _faces = nullptr;
    QWidget* _skeleton = nullptr;
    QWidget* _crafting = nullptr;
    QWidget* _body = nullptr;
    KitLabel* _title = nullptr;
    QWidget* _banner = nullptr;
    QWidget* _fresh = nullptr;
    QWidget* _emptyNote = nullptr;
    QWidget* _sections = nullptr;
    QVBoxLayout* _sectionsLayout = nullptr;
    QWidget* _customRows = nullptr;
    QVBoxLayout* _customLayout = nullptr;
    QWidget* _addField = nullptr;
    ElegantTextField* _addInput = nullptr;
    QWidget* _softCap = nullptr;
    KitLabel* _status = nullptr;
    PrimaryButton* _continue = nullptr;
    int _cardCount = 0;
    // What the sections were last built from.
    bool _built = false;
    QList<GoalGroup> _builtGroups;
    QList<GoalProposalItem> _builtUngrouped;
    QSet<int> _builtCollapsed;
    bool _builtUngroupedCollapsed = false;
    QStringList _builtCustom;
    struct PillBinding {
        int group; // -1: the ungrouped section
        QWidget* pill;
    };
    QList<PillBinding> _pills;
    struct CardBinding {
        QString key;
        class PlanCheckBox* box;
        QWidget* card;
        int shown = -1; // the selection last drawn: -1 none yet, else 0 or 1
    };
    QList<CardBinding> _cards;
};
