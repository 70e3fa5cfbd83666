#pragma once

#include "base/json.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_common.h"

#include <QString>

#include <optional>

// Steps: 0 before we start, 1 create the service account, 2 credentials,
// 3 validation, 4 confirm.
struct PlayConsoleSetupState : StoreWizardState {
    QString packageName;
    // The key's "client_email", set with the key by a load that passed.
    std::optional<QString> serviceAccountEmail;
    std::optional<QString> appName;
    bool confirmed = false;
};

// The Google Play Console wizard: the service-account key and package name
// are checked by POST "/oauth/play-key-setup" and the app is tracked by POST
// "/oauth/play-provision", after which the page closes with true.
class PlayConsoleSetupViewModel : public StoreWizardViewModel {
    Q_OBJECT
public:
    PlayConsoleSetupViewModel(
        ConnectorSetupServices services, StoreKeySource source, QObject* parent = nullptr);

    const PlayConsoleSetupState& state() const { return _state; }

    void setPackageName(const QString& text);
    void setConfirmed(bool confirmed);

    bool canAdvanceFromForm() const override;
    Json keySetupBody() const override;
    Json provisionBody() const override;

    // The key's "client_email" when `text` is a service-account key object
    // with a non-empty e-mail and a PEM private key; none otherwise.
    static std::optional<QString> serviceAccountEmailOf(const QString& text);
    static bool isPackageName(const QString& text);

    static const QString notShippedSentence;

protected:
    StoreWizardState& wizard() override { return _state; }
    const StoreWizardState& wizard() const override { return _state; }
    bool acceptKey(const QString& text) override;
    void forgetKeyDetails() override;
    void takeKeySetupReply(const json::Reader& reply) override;
    std::optional<QString> keySetupFailureSentence(const StoreCallFailure& failure) const override;
    void lastStepBar(SetupBarStep& bar) const override;
    bool readyToProvision() const override;

private:
    PlayConsoleSetupState _state;
};
