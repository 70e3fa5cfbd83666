#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/key_form_setup.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_style.h"

#include <QList>
#include <QWidget>

class ElegantSegmentedControl;
class ElegantTextField;
class KitLabel;
class PrimaryButton;
class SetupWizardFrame;

// A key-setup wizard in the setup frame, driven by its constant KeyFormSpec:
// the instructions (when the form has them), the labelled form, the done
// step. Closes with true only from "Back to settings" (pages whose form says
// resultOnBack close with whether the save succeeded on a back action).
class KeyFormSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit KeyFormSetupPage(
        KeyFormSpec spec, ConnectorSetupServices services = {}, QWidget* parent = nullptr);

    KeyFormSetupViewModel* viewModel() const { return _model; }
    SetupWizardFrame* frame() const { return _frame; }
    ElegantTextField* field(int index) const { return _fields.value(index); }
    // The invalid-note line of a field; null when it has none.
    KitLabel* invalidNote(int index) const { return _invalid.value(index); }
    ElegantSegmentedControl* choice() const { return _choice; }
    QWidget* busyBlock() const { return _busy; }
    QWidget* errorBox() const { return _errorBox; }
    KitLabel* errorText() const { return _errorText; }
    // "Back to settings" on the done step; null before it is built.
    PrimaryButton* doneButton() const { return _done; }
    QWidget* doneStepWidget() const { return _doneStep; }

    // "Back to settings", closing with true.
    PrimaryButton* makeDoneButton();
    // The done step in list form: glyph, heading, lead, then `extra` rows;
    // `afterButton` rows follow "Back to settings".
    QWidget* listDoneStep(KitIcon icon, KitInk iconInk, const QString& title, const QString& body,
        const QList<QWidget*>& extra, const QList<QWidget*>& afterButton = {});

private:
    QWidget* buildInstructionsStep();
    QWidget* buildFormStep();
    void render();

    KeyFormSetupViewModel* _model = nullptr;
    SetupWizardFrame* _frame = nullptr;
    QList<ElegantTextField*> _fields;
    QList<KitLabel*> _invalid;
    ElegantSegmentedControl* _choice = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _errorBox = nullptr;
    KitLabel* _errorText = nullptr;
    PrimaryButton* _done = nullptr;
    QWidget* _doneStep = nullptr;
};
