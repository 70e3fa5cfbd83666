#pragma once

#include "data/onboarding/walker_client.h"
#include "features/onboarding/onboarding_services.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class AiConsentViewModel;
class ElegantTextField;
class KitLabel;
class OnboardingChromeShell;
class PrimaryButton;
class QVBoxLayout;
class TeamInvitesViewModel;
class TextActionButton;

// "/onboarding/complete": what was set up and when the first morning report
// comes; "Open dashboard" leaves onboarding for the home page.
class OnboardingCompletePage : public QWidget {
    Q_OBJECT
public:
    OnboardingCompletePage(std::optional<WalkerCompletion> completion, OnboardingServices services = {},
        QDateTime now = QDateTime::currentDateTime(), QWidget* parent = nullptr);

    KitLabel* heroLine() const { return _hero; }
    PrimaryButton* openDashboardButton() const { return _open; }
    void openDashboard();

protected:
    void showEvent(QShowEvent* event) override;

private:
    OnboardingServices _services;
    KitLabel* _hero = nullptr;
    PrimaryButton* _open = nullptr;
};

// The team invites card: rows of an e-mail address and a role, "Add
// another", "Send invites" and the skip.
class TeamInvitesCard : public QWidget {
    Q_OBJECT
public:
    TeamInvitesCard(TeamInvitesViewModel* viewModel, QWidget* parent = nullptr);

    QList<ElegantTextField*> emailFields() const;
    PrimaryButton* sendButton() const { return _send; }
    TextActionButton* skipButton() const { return _skip; }
    KitLabel* errorLine() const { return _error; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void rebuildRows();
    // Tab as the card reads: each row's field, role and remove, then "Add
    // another", "Send invites" and "Skip …", after the last stop before
    // the card (the rows are made after the actions, and a widget put into
    // a window joins the end of its chain).
    void orderTabs();

    TeamInvitesViewModel* _viewModel;
    QVBoxLayout* _rows;
    QList<QWidget*> _rowWidgets;
    QList<int> _rowIds;
    KitLabel* _error;
    PrimaryButton* _send;
    TextActionButton* _skip;
    TextActionButton* _add;
    bool _focusNewRow = false; // "Add another" was pressed: its row's field takes the focus
};

// "/onboarding/team-invites".
class TeamInvitesPage : public QWidget {
    Q_OBJECT
public:
    explicit TeamInvitesPage(OnboardingServices services = {}, QWidget* parent = nullptr);
    TeamInvitesViewModel* viewModel() const { return _viewModel; }
    TeamInvitesCard* card() const { return _card; }

private:
    TeamInvitesViewModel* _viewModel;
    TeamInvitesCard* _card;
};

// What is sent to outside AI services; as the gate ("/onboarding/ai-consent")
// with "Agree and continue" and "Not now".
class AiConsentPage : public QWidget {
    Q_OBJECT
public:
    AiConsentPage(bool isGate, bool showChrome, OnboardingServices services = {}, QWidget* parent = nullptr);
    AiConsentViewModel* viewModel() const { return _viewModel; }
    PrimaryButton* agreeButton() const { return _agree; }
    TextActionButton* notNowButton() const { return _notNow; }
    KitLabel* errorLine() const { return _error; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();

    AiConsentViewModel* _viewModel;
    QWidget* _column = nullptr;
    PrimaryButton* _agree = nullptr;
    TextActionButton* _notNow = nullptr;
    KitLabel* _error = nullptr;
};
