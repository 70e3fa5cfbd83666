#include "features/connector_setup/app_store_setup_view_model.h"

#include "base/lenient_json.h"

const QString AppStoreSetupViewModel::notShippedSentence = QStringLiteral(
    "I can't reach the App Store Connect setup endpoint on our side yet — your credentials look right, but "
    "the backend route hasn't shipped. Let support know and they'll wire it.");

AscApp AscApp::fromMap(const Json& object)
{
    AscApp app;
    app.id = lenient::text(json::find(object, "id")).value_or(QString());
    app.name = lenient::text(json::find(object, "name")).value_or(QStringLiteral("Unnamed app"));
    if (const Json* bundle = json::find(object, "bundleId"); bundle && bundle->is_string())
        app.bundleId = json::toQString(bundle->get<std::string>());
    return app;
}

AppStoreSetupViewModel::AppStoreSetupViewModel(
    ConnectorSetupServices services, StoreKeySource source, QObject* parent)
    : StoreWizardViewModel(std::move(services), std::move(source),
        StoreKeyTexts { { QStringLiteral("p8"), QStringLiteral("pem"), QStringLiteral("txt") },
            QStringLiteral("Pick your App Store Connect .p8 file"),
            QStringLiteral(
                "Clipboard doesn't have a private key. Copy the full file contents including BEGIN/END."),
            QStringLiteral("That doesn't look like an App Store Connect .p8 key. "
                           "Expected BEGIN/END PRIVATE KEY markers.") },
        StoreCallTexts { QStringLiteral("/oauth/asc-key-setup"), QStringLiteral("ASC key validation failed"),
            QStringLiteral("/oauth/asc-provision"), notShippedSentence },
        parent)
{ }

void AppStoreSetupViewModel::setIssuerId(const QString& text)
{
    set(_state.issuerId, text);
}

void AppStoreSetupViewModel::setKeyId(const QString& text)
{
    set(_state.keyId, text);
}

void AppStoreSetupViewModel::toggleApp(const QString& id)
{
    if (_state.selected.contains(id))
        _state.selected.removeAll(id);
    else
        _state.selected << id;
    Q_EMIT changed();
}

bool AppStoreSetupViewModel::canAdvanceFromForm() const
{
    return _state.issuerId.trimmed().size() >= 20 && _state.keyId.trimmed().size() >= 8
        && _state.key.text.contains(QLatin1String(store_wizard::pemBegin));
}

bool AppStoreSetupViewModel::acceptKey(const QString& text)
{
    return text.contains(QLatin1String(store_wizard::pemBegin))
        && text.contains(QLatin1String(store_wizard::pemEnd));
}

Json AppStoreSetupViewModel::keySetupBody() const
{
    Json body = Json::object();
    body["issuerId"] = _state.issuerId.trimmed().toStdString();
    body["keyId"] = _state.keyId.trimmed().toStdString();
    body["privateKeyPem"] = _state.key.text.trimmed().toStdString();
    return body;
}

void AppStoreSetupViewModel::takeKeySetupReply(const json::Reader& reply)
{
    QList<AscApp> apps;
    for (const Json& app : reply.lenientObjectList("apps"))
        apps << AscApp::fromMap(app);
    // Every new check lists all the apps as picked.
    _state.apps = apps;
    _state.selected.clear();
    for (const AscApp& app : apps)
        if (!_state.selected.contains(app.id))
            _state.selected << app.id;
}

void AppStoreSetupViewModel::lastStepBar(SetupBarStep& bar) const
{
    const qsizetype n = _state.selected.size();
    bar.label = n == 0
        ? QStringLiteral("Pick at least one app")
        : QStringLiteral("Connect %1 %2").arg(n).arg(n == 1 ? QStringLiteral("app") : QStringLiteral("apps"));
    bar.enabled = n > 0 && !_state.busy;
    bar.busy = _state.busy;
}

bool AppStoreSetupViewModel::readyToProvision() const
{
    return !_state.selected.isEmpty();
}

Json AppStoreSetupViewModel::provisionBody() const
{
    Json ids = Json::array();
    for (const QString& id : _state.selected)
        ids.push_back(id.toStdString());
    Json body = Json::object();
    body["connectionId"] = _state.connectionId.value_or(QString()).toStdString();
    body["appIds"] = std::move(ids);
    return body;
}
