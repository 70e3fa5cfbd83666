#pragma once

#include "base/json.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_common.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One app of the App Store Connect account, from the key-setup reply.
struct AscApp {
    QString id;
    QString name;
    std::optional<QString> bundleId;

    bool operator==(const AscApp&) const = default;
    // "id" and "name" in their text form ("" and "Unnamed app" when
    // missing); "bundleId" only when it is a text.
    static AscApp fromMap(const Json& object);
};

// Steps: 0 before we start, 1 generate the key, 2 credentials,
// 3 validation, 4 pick the apps.
struct AppStoreSetupState : StoreWizardState {
    QString issuerId;
    QString keyId;
    QList<AscApp> apps;
    // In the order the ids were added.
    QStringList selected;
};

// The App Store Connect wizard: the key is checked by POST
// "/oauth/asc-key-setup", which lists the account's apps, and the picked apps
// are tracked by POST "/oauth/asc-provision", after which the page closes
// with true.
class AppStoreSetupViewModel : public StoreWizardViewModel {
    Q_OBJECT
public:
    AppStoreSetupViewModel(ConnectorSetupServices services, StoreKeySource source, QObject* parent = nullptr);

    const AppStoreSetupState& state() const { return _state; }

    void setIssuerId(const QString& text);
    void setKeyId(const QString& text);
    void toggleApp(const QString& id);

    bool canAdvanceFromForm() const override;
    Json keySetupBody() const override;
    Json provisionBody() const override;

    static const QString notShippedSentence;

protected:
    StoreWizardState& wizard() override { return _state; }
    const StoreWizardState& wizard() const override { return _state; }
    bool acceptKey(const QString& text) override;
    void takeKeySetupReply(const json::Reader& reply) override;
    void lastStepBar(SetupBarStep& bar) const override;
    bool readyToProvision() const override;

private:
    AppStoreSetupState _state;
};
