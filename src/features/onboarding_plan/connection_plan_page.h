#pragma once

#include "features/onboarding_plan/onboarding_plan_services.h"

#include <QWidget>

class ConnectionPlanViewModel;
class KitLabel;
class PlanBeatFrame;
class PrimaryButton;
class QVBoxLayout;
struct ConnectionPlanRow;

// "/onboarding/connection-plan": the accounts the assistant needs for the
// leader's goals (already connected, needed, helpful but optional, nothing
// needed), each connected in place, set up on its own page or asked of the
// team; one choice among the billing systems; "Continue" acknowledges the
// plan and returns to the walker. The plan is read again quietly when the
// application comes back to the front.
class OnboardingConnectionPlanPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingConnectionPlanPage(OnboardingPlanServices services = {},
        const QString& routePath = QStringLiteral("/onboarding/connection-plan"), QWidget* parent = nullptr);

    ConnectionPlanViewModel* viewModel() const { return _model; }
    PlanBeatFrame* frame() const { return _frame; }
    QString headerLine() const;
    // What the page shows, for the tests: the connected chips, the sections'
    // titles, one line per display row ("<title> | <action>"), the notes.
    QStringList connectedChips() const;
    QStringList sectionTitles() const;
    QStringList rowLines() const;
    bool showsDegradedNote() const;
    bool showsAllCovered() const;
    bool showsConfirmed() const;
    QStringList nothingNeededLines() const;
    PrimaryButton* continueButton() const { return _continue; }
    // The action button of the row titled `title` (Connect, Ask my team,
    // Choose), none when it shows a ring or a pill.
    PrimaryButton* actionOf(const QString& title) const;

private:
    void render();
    QWidget* buildSection(const QString& title, const QList<ConnectionPlanRow>& rows, bool optional);
    QWidget* buildProviderRow(const ConnectionPlanRow& row, bool optional);
    QWidget* buildBillingRow(const QList<ConnectionPlanRow>& rows, bool optional);
    QWidget* goalChips(const QStringList& ids) const;
    void openBillingMenu(QWidget* anchor, const QList<ConnectionPlanRow>& rows);

    OnboardingPlanServices _services;
    ConnectionPlanViewModel* _model = nullptr;
    PlanBeatFrame* _frame = nullptr;
    QWidget* _content = nullptr;
    KitLabel* _header = nullptr;
    QWidget* _degraded = nullptr;
    QVBoxLayout* _dynamic = nullptr;
    QWidget* _confirmed = nullptr;
    PrimaryButton* _continue = nullptr;
    // The focus left Continue for the frame while it saves.
    bool _continueHeld = false;
    QStringList _rowLines;
    QStringList _sectionTitles;
    QStringList _connectedChips;
    QStringList _nothingLines;
    bool _allCovered = false;
    QHash<QString, PrimaryButton*> _actions;
};
