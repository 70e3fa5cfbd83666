#pragma once

#include "features/onboarding_discovery/discovery_services.h"
#include "features/onboarding_discovery/persona_pick.h"
#include "features/onboarding_discovery/self_description.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class PrimaryButton;
class KitLabel;
class ElegantIconButton;
class ElegantTextField;
class SelfDescriptionModel;

// "/onboarding/persona-pick": who the assistant works for, the persona, and
// the optional details; Continue hands over to the walker.
class OnboardingPersonaPickPage : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingPersonaPickPage(OnboardingDiscoveryServices services = {}, QWidget* parent = nullptr);
    // `dictation` replaces the application's spoken conversation service.
    OnboardingPersonaPickPage(OnboardingDiscoveryServices services, std::optional<DictationCalls> dictation,
        QWidget* parent = nullptr);

    PersonaPickViewModel* model() const { return _model; }
    SelfDescriptionModel* dictation() const { return _dictation; }
    void pressContinue();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int gridColumns() const;
    void placeColumn();
    void render();
    void renderGate();
    void renderSection();
    void renderGrid();
    void renderPreview();
    void renderFooter();
    // The "Tell me about yourself" section on the introduction.
    QWidget* selfDescriptionSection();
    void renderDictation();

    OnboardingDiscoveryServices _services;
    PersonaPickViewModel* _model = nullptr;
    QVBoxLayout* _gate = nullptr;
    QVBoxLayout* _section = nullptr;
    QVBoxLayout* _grid = nullptr;
    QVBoxLayout* _preview = nullptr;
    KitLabel* _error = nullptr;
    PrimaryButton* _continue = nullptr;
    SelfDescriptionModel* _dictation = nullptr;
    QPointer<ElegantTextField> _introField;
    QPointer<ElegantIconButton> _micButton;
    QPointer<KitLabel> _listeningLine;
    QPointer<KitLabel> _dictationLine;
    // What each part was last drawn from; a part is redrawn only when its
    // key changes, so the fields keep their focus while the leader types.
    QString _gateKey;
    QString _sectionKey;
    QString _gridKey;
    // The grid's tiles by role id (the freestyle tile too), told of a new
    // pick in place.
    QHash<QString, QPointer<QWidget>> _roleTiles;
    // The two account type tiles by wire value, told of a new choice in place.
    QHash<QString, QPointer<QWidget>> _accountTiles;
    QString _previewKey;
    int _columns = 0; // the grid's column count when it was drawn
    QWidget* _column = nullptr; // the page's one column
    QVBoxLayout* _footer = nullptr; // the error line and Continue
    int _columnWidth = 0;
};
