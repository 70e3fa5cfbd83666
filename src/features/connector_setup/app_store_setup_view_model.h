#pragma once

#include "base/json.h"
#include "base/view_model.h"
#include "features/connector_setup/api_key_setup_view_model.h"
#include "features/connector_setup/connector_setup_services.h"
#include "features/connector_setup/store_key_source.h"
#include "features/connector_setup/store_wizard_common.h"

#include <QCoro/QCoroTask>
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

struct AppStoreSetupState {
    // 0 before we start, 1 generate the key, 2 credentials, 3 validation,
    // 4 pick the apps.
    int step = 0;
    QString issuerId;
    QString keyId;
    StoreKeyState key;
    bool busy = false;
    std::optional<QString> callError;
    QList<AscApp> apps;
    // In the order the ids were added.
    QStringList selected;
    std::optional<QString> connectionId;
};

// The App Store Connect wizard: the key is checked by POST
// "/oauth/asc-key-setup", which lists the account's apps, and the picked apps
// are tracked by POST "/oauth/asc-provision", after which the page closes
// with true.
class AppStoreSetupViewModel : public StateViewModel<AppStoreSetupState> {
    Q_OBJECT
public:
    static constexpr int stepCount = 5;

    AppStoreSetupViewModel(ConnectorSetupServices services, StoreKeySource source, QObject* parent = nullptr);

    void setIssuerId(const QString& text);
    void setKeyId(const QString& text);

    // Moves to `step`; outside 0..4: ignored.
    void go(int step);
    void back();
    bool canAdvanceFromForm() const;
    SetupBarStep bar() const;
    void primary();

    void pickKeyFile();
    void pasteKey();
    void clearKey();
    // "Validate": shows the validation step, then checks the key once that
    // step had its chance to be drawn.
    void validate();
    void submit();
    void toggleApp(const QString& id);
    void provision();

    Json keySetupBody() const;
    Json provisionBody() const;

    static const QString notShippedSentence;

private:
    QCoro::Task<> doSubmit();
    QCoro::Task<> doProvision();

    ConnectorSetupServices _services;
    StoreKeySource _source;
};
