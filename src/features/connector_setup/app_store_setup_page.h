#pragma once

#include "features/connector_setup/app_store_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_parts.h"

#include <QWidget>

class ElegantTextField;
class KitLabel;
class LoadFaces;
class QVBoxLayout;
class SetupWizardFrame;

// The App Store Connect wizard: before we start, generate the key, the
// credentials (Issuer ID, Key ID and the .p8 file or a paste), validation,
// and the apps to track. Closes with true after the picked apps are tracked.
class AppStoreConnectSetupPage : public QWidget {
    Q_OBJECT
public:
    explicit AppStoreConnectSetupPage(
        ConnectorSetupServices services = {}, StoreKeySource source = {}, QWidget* parent = nullptr);

    AppStoreSetupViewModel* viewModel() const { return _model; }
    SetupWizardFrame* frame() const { return _skeleton.frame; }
    ElegantTextField* issuerField() const { return _issuer; }
    ElegantTextField* keyIdField() const { return _keyId; }
    StoreLoadedKeyBox* keyBox() const { return _skeleton.keyBox; }
    KitLabel* keyError() const { return _skeleton.keyError; }
    StoreValidationStep* validationStep() const { return _skeleton.validation; }
    // The app cards of the last step, in list order.
    QList<QWidget*> appCards() const { return _appCards; }
    KitLabel* callError() const { return _callError; }
    // The last step's apps, or its empty face when the account has none.
    LoadFaces* appsFaces() const { return _appsFaces; }

private:
    QWidget* buildCredentialsStep();
    QWidget* buildPickAppsStep();
    void rebuildApps();
    void render();

    AppStoreSetupViewModel* _model = nullptr;
    StoreSkeletonWidgets _skeleton;
    ElegantTextField* _issuer = nullptr;
    ElegantTextField* _keyId = nullptr;
    QWidget* _appsHolder = nullptr;
    QVBoxLayout* _appsColumn = nullptr;
    QWidget* _appsLead = nullptr;
    LoadFaces* _appsFaces = nullptr;
    KitLabel* _callError = nullptr;
    QList<QWidget*> _appCards;
    QList<AscApp> _shownApps;
    QStringList _shownSelection;
};
