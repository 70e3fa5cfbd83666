#include "features/connector_setup/app_store_setup_view_model.h"

#include "base/async.h"
#include "base/lenient_json.h"
#include "features/connector_setup/key_setup_errors.h"

#include <QPointer>
#include <QTimer>

const QString AppStoreSetupViewModel::notShippedSentence = QStringLiteral(
    "I can't reach the App Store Connect setup endpoint on our side yet — your credentials look right, but "
    "the backend route hasn't shipped. Let support know and they'll wire it.");

namespace {

bool appStoreHasBothMarkers(const QString& text)
{
    return text.contains(QLatin1String(store_wizard::pemBegin))
        && text.contains(QLatin1String(store_wizard::pemEnd));
}

} // namespace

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
    : StateViewModel(parent)
    , _services(std::move(services))
    , _source(std::move(source))
{ }

void AppStoreSetupViewModel::setIssuerId(const QString& text)
{
    update(&AppStoreSetupState::issuerId, text);
}

void AppStoreSetupViewModel::setKeyId(const QString& text)
{
    update(&AppStoreSetupState::keyId, text);
}

void AppStoreSetupViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    update(&AppStoreSetupState::step, step);
}

void AppStoreSetupViewModel::back()
{
    if (_state.step > 0 && _state.step != 3)
        go(_state.step - 1);
}

bool AppStoreSetupViewModel::canAdvanceFromForm() const
{
    return _state.issuerId.trimmed().size() >= 20 && _state.keyId.trimmed().size() >= 8
        && _state.key.text.contains(QLatin1String(store_wizard::pemBegin));
}

SetupBarStep AppStoreSetupViewModel::bar() const
{
    SetupBarStep bar;
    bar.backShown = _state.step > 0;
    bar.backEnabled = true;
    switch (_state.step) {
    case 0:
    case 1:
        bar.label = QStringLiteral("Continue");
        bar.enabled = true;
        break;
    case 2:
        bar.label = QStringLiteral("Validate");
        bar.enabled = canAdvanceFromForm();
        break;
    case 4: {
        const qsizetype n = _state.selected.size();
        bar.label = n == 0 ? QStringLiteral("Pick at least one app")
                           : QStringLiteral("Connect %1 %2")
                                 .arg(n)
                                 .arg(n == 1 ? QStringLiteral("app") : QStringLiteral("apps"));
        bar.enabled = n > 0 && !_state.busy;
        bar.busy = _state.busy;
        break;
    }
    default:
        bar.shown = false;
        break;
    }
    return bar;
}

void AppStoreSetupViewModel::primary()
{
    switch (_state.step) {
    case 0:
    case 1:
        go(_state.step + 1);
        break;
    case 2:
        validate();
        break;
    case 4:
        provision();
        break;
    default:
        break;
    }
}

void AppStoreSetupViewModel::pasteKey()
{
    _state.key.error.reset();
    const QString text = _source.clipboard().value_or(QString()).trimmed();
    if (text.isEmpty())
        _state.key.error = QStringLiteral("Clipboard is empty.");
    else if (appStoreHasBothMarkers(text)) {
        _state.key.text = text;
        _state.key.label = QString::fromLatin1(store_wizard::pastedLabel);
    } else
        _state.key.error = QStringLiteral(
            "Clipboard doesn't have a private key. Copy the full file contents including BEGIN/END.");
    Q_EMIT changed();
}

void AppStoreSetupViewModel::pickKeyFile()
{
    QPointer<AppStoreSetupViewModel> self(this);
    _state.key.error.reset();
    Q_EMIT changed();
    try {
        const std::optional<StorePickedFile> picked
            = _source.pick({ QStringLiteral("p8"), QStringLiteral("pem"), QStringLiteral("txt") },
                QStringLiteral("Pick your App Store Connect .p8 file"));
        if (!self || !picked)
            return;
        if (!picked->bytes) {
            _state.key.error = QStringLiteral("Could not read the file. Try again or paste the contents.");
        } else {
            const QString text = store_wizard::decodeKeyBytes(*picked->bytes);
            if (appStoreHasBothMarkers(text)) {
                _state.key.text = text;
                _state.key.label = picked->name;
            } else
                _state.key.error = QStringLiteral("That doesn't look like an App Store Connect .p8 key. "
                                                  "Expected BEGIN/END PRIVATE KEY markers.");
        }
    } catch (const std::exception& error) {
        if (!self)
            return;
        _state.key.error = QStringLiteral("Could not read the file: ")
            + withoutExceptionPrefix(QString::fromUtf8(error.what()));
    }
    Q_EMIT changed();
}

void AppStoreSetupViewModel::clearKey()
{
    _state.key.text.clear();
    _state.key.label.reset();
    Q_EMIT changed();
}

void AppStoreSetupViewModel::validate()
{
    if (!canAdvanceFromForm())
        return;
    if (_state.busy)
        return;
    // The step shows its spinner at once; the call starts once that step
    // had its chance to be drawn.
    _state.step = 3;
    _state.busy = true;
    _state.callError.reset();
    Q_EMIT changed();
    QPointer<AppStoreSetupViewModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            runDetached(self->doSubmit());
    });
}

void AppStoreSetupViewModel::submit()
{
    if (!canAdvanceFromForm() || _state.busy)
        return;
    runDetached(doSubmit());
}

Json AppStoreSetupViewModel::keySetupBody() const
{
    Json body = Json::object();
    body["issuerId"] = _state.issuerId.trimmed().toStdString();
    body["keyId"] = _state.keyId.trimmed().toStdString();
    body["privateKeyPem"] = _state.key.text.trimmed().toStdString();
    return body;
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

QCoro::Task<> AppStoreSetupViewModel::doSubmit()
{
    QPointer<AppStoreSetupViewModel> self(this);
    _state.busy = true;
    _state.callError.reset();
    Q_EMIT changed();
    DioClient* client = _services.http();
    const QString path = QStringLiteral("/oauth/asc-key-setup");
    Json body = keySetupBody();
    const StoreCallResult result = co_await store_wizard::post(client, path, std::move(body));
    if (!self)
        co_return;
    std::optional<StoreCallFailure> failure = result.failure;
    std::optional<QString> connectionId;
    QList<AscApp> apps;
    if (!failure) {
        const Json& reply = result.reply;
        const json::Reader reader(json::asObject(reply));
        if (!reader.exactTrue("ok")) {
            failure = StoreCallFailure { store_wizard::memberText(reply, "error")
                                             .value_or(QStringLiteral("ASC key validation failed")),
                std::nullopt };
        } else {
            try {
                connectionId = reader.optString("connectionId");
                for (const Json& app : reader.lenientObjectList("apps"))
                    apps << AscApp::fromMap(app);
            } catch (const std::exception& error) {
                failure = store_wizard::failureOf(error);
            }
        }
    }
    _state.busy = false;
    if (failure) {
        _state.callError = store_wizard::isNotShipped(*failure) ? notShippedSentence
                                                                : withoutExceptionPrefix(failure->text);
    } else {
        _state.connectionId = connectionId;
        _state.apps = apps;
        _state.selected.clear();
        for (const AscApp& app : apps)
            if (!_state.selected.contains(app.id))
                _state.selected << app.id;
        _state.step = 4;
    }
    Q_EMIT changed();
}

void AppStoreSetupViewModel::toggleApp(const QString& id)
{
    if (_state.selected.contains(id))
        _state.selected.removeAll(id);
    else
        _state.selected << id;
    Q_EMIT changed();
}

void AppStoreSetupViewModel::provision()
{
    if (!_state.connectionId || _state.selected.isEmpty() || _state.busy)
        return;
    runDetached(doProvision());
}

QCoro::Task<> AppStoreSetupViewModel::doProvision()
{
    QPointer<AppStoreSetupViewModel> self(this);
    _state.busy = true;
    Q_EMIT changed();
    DioClient* client = _services.http();
    const QString path = QStringLiteral("/oauth/asc-provision");
    Json body = provisionBody();
    const StoreCallResult result = co_await store_wizard::post(client, path, std::move(body));
    if (!self)
        co_return;
    _state.busy = false;
    if (result.failure) {
        _state.callError = withoutExceptionPrefix(result.failure->text);
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();
    _services.close(std::any(true));
}
