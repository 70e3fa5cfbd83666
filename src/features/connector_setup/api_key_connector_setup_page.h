#pragma once

#include "features/connector_setup/api_key_connector_definition.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"

#include <QWidget>

class ElegantTextField;
class KitLabel;
class PrimaryButton;
class SetupWizardFrame;

// The three-step API-key wizard of one provider, driven by its constant
// `ApiKeyConnectorSpec`: instructions, the masked key (and, for some, a second
// field), done.
// Closes with true only from the done step's "Back to settings".
class ApiKeyConnectorSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit ApiKeyConnectorSetupPage(
        ApiKeyConnectorSpec spec, ConnectorSetupServices services = {}, QWidget* parent = nullptr);

    ApiKeySetupViewModel* viewModel() const { return _model; }
    SetupWizardFrame* frame() const { return _frame; }
    ElegantTextField* keyField() const { return _key; }
    ElegantTextField* configField() const { return _config; }
    QWidget* busyBlock() const { return _busy; }
    QWidget* errorBox() const { return _errorBox; }
    KitLabel* errorText() const { return _errorText; }
    PrimaryButton* doneButton() const { return _done; }

private:
    QWidget* buildInstructionsStep();
    QWidget* buildEnterKeyStep();
    void render();

    ApiKeySetupViewModel* _model = nullptr;
    SetupWizardFrame* _frame = nullptr;
    ElegantTextField* _key = nullptr;
    ElegantTextField* _config = nullptr;
    QWidget* _busy = nullptr;
    QWidget* _errorBox = nullptr;
    KitLabel* _errorText = nullptr;
    PrimaryButton* _done = nullptr;
};
