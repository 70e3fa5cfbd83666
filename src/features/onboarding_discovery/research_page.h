#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/research_page_model.h"
#include "features/onboarding_discovery/self_description.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/onboarding/operates_candidates_model.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <optional>

class OnboardingChromeShell;
class OnboardingProgressStrip;
class QVBoxLayout;
class ResearchPieceView;
class SelfDescriptionModel;

// "/onboarding/research": "Here's your playbook so far", one card per
// research piece (generated and polled while the page is shown), the
// identity check in front when the server guesses who the leader is, the
// chapters "Where you operate" and "Who you compete with", a shared box with
// dictation for anything else, and Continue, which commits it all and
// returns to the walker. The widgets are rebuilt only when what they show
// changes shape, so an editor keeps its focus while pieces arrive.
class OnboardingResearchPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingResearchPage(OnboardingDiscoveryServices services = {},
        std::optional<DictationCalls> dictation = std::nullopt,
        OnboardingTimers& timers = OnboardingTimers::system(), QWidget* parent = nullptr);
    ~OnboardingResearchPage() override;

    ResearchPageModel* model() const { return _model; }
    ResearchPieceView* pieceView(const QString& id) const { return _pieceViews.value(id); }
    PrimaryButton* continueButton() const { return _continue; }
    OperatesCandidatesModel* candidates() const { return _candidates; }

private:
    void render();
    void buildContent(QVBoxLayout* column, QWidget* body);
    void refreshContent();
    void rebuildChapters();
    void refreshCandidates();
    // Where Continue's top sits in the scroll view, or -1 when it is out of
    // sight. While a Continue runs (and shortly after) the button is held
    // there: every move of it or resize of the content scrolls it back.
    int continueTopInView() const;
    void holdContinue();
    void queueHold();
    void letGoOfContinue();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString chaptersShape() const;
    QString shape() const;

    OnboardingDiscoveryServices _services;
    ResearchPageModel* _model = nullptr;
    SelfDescriptionModel* _dictation = nullptr;
    OnboardingProgressStrip* _strip = nullptr;
    OnboardingChromeShell* _shell = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    QString _shape;
    bool _refreshQueued = false;
    QHash<QString, ResearchPieceView*> _pieceViews;
    QPointer<KitLabel> _summary;
    QPointer<QWidget> _chaptersBox;
    QPointer<QWidget> _candidatesBox;
    QVBoxLayout* _candidatesColumn = nullptr;
    QPointer<OperatesCandidatesModel> _candidates;
    bool _candidatesHidden = false;
    QString _candidatesShape;
    QVBoxLayout* _chaptersColumn = nullptr;
    QString _chaptersShape;
    QPointer<ElegantTextField> _freeText;
    QPointer<TextActionButton> _mic;
    QPointer<KitLabel> _dictationMessage;
    QPointer<KitLabel> _contextHint;
    QPointer<KitLabel> _continueReason;
    QPointer<KitLabel> _continueError;
    QPointer<PrimaryButton> _continue;
    QPointer<QScrollArea> _scroll;
    bool _anchorContinue = false;
    int _pinnedTop = -1;
    bool _holdQueued = false;
    QTimer _pinRelease;
};
