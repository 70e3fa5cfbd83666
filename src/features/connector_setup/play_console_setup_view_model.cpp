#include "features/connector_setup/play_console_setup_view_model.h"

#include "base/async.h"
#include "features/connector_setup/key_setup_errors.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

const QString PlayConsoleSetupViewModel::notShippedSentence = QStringLiteral(
    "I can't reach the Play Console setup endpoint on our side yet — your credentials look right, but the "
    "backend route hasn't shipped. Let support know and they'll wire it.");

PlayConsoleSetupViewModel::PlayConsoleSetupViewModel(
    ConnectorSetupServices services, StoreKeySource source, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _source(std::move(source))
{ }

std::optional<QString> PlayConsoleSetupViewModel::serviceAccountEmailOf(const QString& text)
{
    const std::optional<Json> parsed = json::parse(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const Json* type = json::find(*parsed, "type");
    const Json* email = json::find(*parsed, "client_email");
    const Json* key = json::find(*parsed, "private_key");
    if (!type || !type->is_string() || type->get<std::string>() != "service_account")
        return std::nullopt;
    if (!email || !email->is_string() || email->get<std::string>().empty())
        return std::nullopt;
    if (!key || !key->is_string() || key->get<std::string>().find("BEGIN PRIVATE KEY") == std::string::npos)
        return std::nullopt;
    return json::toQString(email->get<std::string>());
}

bool PlayConsoleSetupViewModel::isPackageName(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z0-9_]*(\\.[a-z0-9_]+)+$"));
    return pattern.match(text.trimmed()).hasMatch();
}

void PlayConsoleSetupViewModel::setPackageName(const QString& text)
{
    update(&PlayConsoleSetupState::packageName, text);
}

void PlayConsoleSetupViewModel::setConfirmed(bool confirmed)
{
    update(&PlayConsoleSetupState::confirmed, confirmed);
}

void PlayConsoleSetupViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    update(&PlayConsoleSetupState::step, step);
}

void PlayConsoleSetupViewModel::back()
{
    if (_state.step > 0 && _state.step != 3)
        go(_state.step - 1);
}

bool PlayConsoleSetupViewModel::canAdvanceFromForm() const
{
    return _state.serviceAccountEmail.has_value() && isPackageName(_state.packageName);
}

SetupBarStep PlayConsoleSetupViewModel::bar() const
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
    case 4:
        bar.label = _state.busy ? QStringLiteral("Connecting…") : QStringLiteral("Connect");
        bar.busy = _state.busy;
        bar.enabled = _state.confirmed && !_state.busy;
        break;
    default:
        bar.shown = false;
        break;
    }
    return bar;
}

void PlayConsoleSetupViewModel::primary()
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

void PlayConsoleSetupViewModel::pasteKey()
{
    _state.key.error.reset();
    _state.serviceAccountEmail.reset();
    const QString text = _source.clipboard().value_or(QString()).trimmed();
    if (text.isEmpty()) {
        _state.key.error = QStringLiteral("Clipboard is empty.");
    } else if (const std::optional<QString> email = serviceAccountEmailOf(text)) {
        _state.key.text = text;
        _state.key.label = QString::fromLatin1(store_wizard::pastedLabel);
        _state.serviceAccountEmail = email;
    } else {
        _state.key.error
            = QStringLiteral("Clipboard doesn't have a Service Account JSON. Copy the full file contents.");
    }
    Q_EMIT changed();
}

void PlayConsoleSetupViewModel::pickKeyFile()
{
    QPointer<PlayConsoleSetupViewModel> self(this);
    _state.key.error.reset();
    _state.serviceAccountEmail.reset();
    Q_EMIT changed();
    try {
        const std::optional<StorePickedFile> picked
            = _source.pick({ QStringLiteral("json") }, QStringLiteral("Pick your Service Account JSON key"));
        if (!self || !picked)
            return;
        if (!picked->bytes) {
            _state.key.error = QStringLiteral("Could not read the file. Try again or paste the contents.");
        } else {
            const QString text = store_wizard::decodeKeyBytes(*picked->bytes);
            if (const std::optional<QString> email = serviceAccountEmailOf(text)) {
                _state.key.text = text;
                _state.key.label = picked->name;
                _state.serviceAccountEmail = email;
            } else {
                _state.key.error = QStringLiteral("That doesn't look like a Service Account JSON. Expected a "
                                                  "'type: service_account' object "
                                                  "with 'client_email' and 'private_key'.");
            }
        }
    } catch (const std::exception& error) {
        if (!self)
            return;
        _state.key.error = QStringLiteral("Could not read the file: ")
            + withoutExceptionPrefix(QString::fromUtf8(error.what()));
    }
    Q_EMIT changed();
}

void PlayConsoleSetupViewModel::clearKey()
{
    _state.key.text.clear();
    _state.key.label.reset();
    _state.serviceAccountEmail.reset();
    Q_EMIT changed();
}

void PlayConsoleSetupViewModel::validate()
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
    QPointer<PlayConsoleSetupViewModel> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            runDetached(self->doSubmit());
    });
}

void PlayConsoleSetupViewModel::submit()
{
    if (!canAdvanceFromForm() || _state.busy)
        return;
    runDetached(doSubmit());
}

Json PlayConsoleSetupViewModel::keySetupBody() const
{
    Json body = Json::object();
    body["jsonKey"] = _state.key.text.trimmed().toStdString();
    body["packageName"] = _state.packageName.trimmed().toStdString();
    return body;
}

Json PlayConsoleSetupViewModel::provisionBody() const
{
    Json body = Json::object();
    body["connectionId"] = _state.connectionId.value_or(QString()).toStdString();
    body["packageNames"] = Json::array({ _state.packageName.trimmed().toStdString() });
    return body;
}

QCoro::Task<> PlayConsoleSetupViewModel::doSubmit()
{
    QPointer<PlayConsoleSetupViewModel> self(this);
    _state.busy = true;
    _state.callError.reset();
    Q_EMIT changed();
    DioClient* client = _services.http();
    const QString path = QStringLiteral("/oauth/play-key-setup");
    Json body = keySetupBody();
    const StoreCallResult result = co_await store_wizard::post(client, path, std::move(body));
    if (!self)
        co_return;
    std::optional<StoreCallFailure> failure = result.failure;
    std::optional<QString> connectionId;
    std::optional<QString> appName = _state.appName;
    if (!failure) {
        const Json& reply = result.reply;
        const json::Reader reader(json::asObject(reply));
        if (!reader.exactTrue("ok")) {
            failure = StoreCallFailure {
                store_wizard::memberText(reply, "error").value_or(QStringLiteral("Validation failed")),
                std::nullopt
            };
        } else {
            try {
                connectionId = reader.optString("connectionId");
                if (const std::optional<Json> app = reader.objectIfMap("app")) {
                    const std::optional<QString> name = json::Reader(*app).optString("name");
                    appName = name ? std::optional<QString>(name->trimmed()) : std::nullopt;
                }
            } catch (const std::exception& error) {
                failure = store_wizard::failureOf(error);
            }
        }
    }
    _state.busy = false;
    if (failure) {
        if (store_wizard::isNotShipped(*failure))
            _state.callError = notShippedSentence;
        else if (failure->status == 403)
            _state.callError = QStringLiteral("Your Service Account doesn't have access to '")
                + _state.packageName.trimmed()
                + QStringLiteral("' in Play Console. Open Play Console → Users and permissions → Invite new "
                                 "users, paste ")
                + _state.serviceAccountEmail.value_or(QString())
                + QStringLiteral(", and give them at least 'View app information' permission.");
        else
            _state.callError = withoutExceptionPrefix(failure->text);
    } else {
        _state.connectionId = connectionId;
        _state.appName = appName;
        _state.step = 4;
    }
    Q_EMIT changed();
}

void PlayConsoleSetupViewModel::provision()
{
    if (!_state.connectionId || _state.busy || !_state.confirmed)
        return;
    runDetached(doProvision());
}

QCoro::Task<> PlayConsoleSetupViewModel::doProvision()
{
    QPointer<PlayConsoleSetupViewModel> self(this);
    _state.busy = true;
    Q_EMIT changed();
    DioClient* client = _services.http();
    const QString path = QStringLiteral("/oauth/play-provision");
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
