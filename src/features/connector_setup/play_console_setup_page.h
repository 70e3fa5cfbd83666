#pragma once

#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/play_console_setup_view_model.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_parts.h"

#include <QWidget>

class ElegantTextField;
class KitIconView;
class KitLabel;
class SetupWizardFrame;
class StoreMarkRow;

// The Google Play Console wizard: before we start, create the service
// account, the credentials (the JSON key and the package name), validation
// and the confirmation. Closes with true after the app is tracked.
class GooglePlayConsoleSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit GooglePlayConsoleSetupPage(
        ConnectorSetupServices services = {}, StoreKeySource source = {}, QWidget* parent = nullptr);

    PlayConsoleSetupViewModel* viewModel() const { return _model; }
    SetupWizardFrame* frame() const { return _skeleton.frame; }
    ElegantTextField* packageField() const { return _package; }
    StoreLoadedKeyBox* keyBox() const { return _skeleton.keyBox; }
    KitLabel* keyError() const { return _skeleton.keyError; }
    StoreValidationStep* validationStep() const { return _skeleton.validation; }
    KitLabel* appTitle() const { return _appTitle; }
    KitLabel* appSubtitle() const { return _appSubtitle; }
    StoreMarkRow* confirmRow() const { return _confirm; }
    KitLabel* callError() const { return _callError; }

    // The running brand's own app on Google Play (the "id" of its store
    // link), the credentials step's example of a package name.
    static QString brandPackageName();

private:
    QWidget* buildCredentialsStep();
    QWidget* buildConfirmStep();
    void render();

    PlayConsoleSetupViewModel* _model = nullptr;
    StoreSkeletonWidgets _skeleton;
    ElegantTextField* _package = nullptr;
    KitLabel* _appTitle = nullptr;
    KitLabel* _appSubtitle = nullptr;
    KitIconView* _appMark = nullptr;
    StoreMarkRow* _confirm = nullptr;
    KitLabel* _callError = nullptr;
};
