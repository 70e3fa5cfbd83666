#include "features/connector_setup/play_console_setup_view_model.h"

#include <QRegularExpression>

const QString PlayConsoleSetupViewModel::notShippedSentence = QStringLiteral(
    "I can't reach the Play Console setup endpoint on our side yet — your credentials look right, but the "
    "backend route hasn't shipped. Let support know and they'll wire it.");

PlayConsoleSetupViewModel::PlayConsoleSetupViewModel(
    ConnectorSetupServices services, StoreKeySource source, QObject* parent)
    : StoreWizardViewModel(std::move(services), std::move(source),
        StoreKeyTexts { { QStringLiteral("json") }, QStringLiteral("Pick your Service Account JSON key"),
            QStringLiteral("Clipboard doesn't have a Service Account JSON. Copy the full file contents."),
            QStringLiteral("That doesn't look like a Service Account JSON. Expected a "
                           "'type: service_account' object with 'client_email' and 'private_key'.") },
        StoreCallTexts { QStringLiteral("/oauth/play-key-setup"), QStringLiteral("Validation failed"),
            QStringLiteral("/oauth/play-provision"), notShippedSentence },
        parent)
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
    set(_state.packageName, text);
}

void PlayConsoleSetupViewModel::setConfirmed(bool confirmed)
{
    set(_state.confirmed, confirmed);
}

bool PlayConsoleSetupViewModel::canAdvanceFromForm() const
{
    return _state.serviceAccountEmail.has_value() && isPackageName(_state.packageName);
}

bool PlayConsoleSetupViewModel::acceptKey(const QString& text)
{
    _state.serviceAccountEmail = serviceAccountEmailOf(text);
    return _state.serviceAccountEmail.has_value();
}

void PlayConsoleSetupViewModel::forgetKeyDetails()
{
    // A key loaded before keeps its text and label, but "Validate" waits for
    // a key that passes the check again.
    _state.serviceAccountEmail.reset();
}

Json PlayConsoleSetupViewModel::keySetupBody() const
{
    Json body = Json::object();
    body["jsonKey"] = _state.key.text.trimmed().toStdString();
    body["packageName"] = _state.packageName.trimmed().toStdString();
    return body;
}

void PlayConsoleSetupViewModel::takeKeySetupReply(const json::Reader& reply)
{
    // A reply without "app" keeps the name an earlier check brought.
    std::optional<QString> appName = _state.appName;
    if (const std::optional<Json> app = reply.objectIfMap("app")) {
        const std::optional<QString> name = json::Reader(*app).optString("name");
        appName = name ? std::optional<QString>(name->trimmed()) : std::nullopt;
    }
    _state.appName = appName;
}

std::optional<QString> PlayConsoleSetupViewModel::keySetupFailureSentence(
    const StoreCallFailure& failure) const
{
    if (failure.status != 403)
        return std::nullopt;
    return QStringLiteral("Your Service Account doesn't have access to '") + _state.packageName.trimmed()
        + QStringLiteral("' in Play Console. Open Play Console → Users and permissions → Invite new users, "
                         "paste ")
        + _state.serviceAccountEmail.value_or(QString())
        + QStringLiteral(", and give them at least 'View app information' permission.");
}

void PlayConsoleSetupViewModel::lastStepBar(SetupBarStep& bar) const
{
    bar.label = _state.busy ? QStringLiteral("Connecting…") : QStringLiteral("Connect");
    bar.busy = _state.busy;
    bar.enabled = _state.confirmed && !_state.busy;
}

bool PlayConsoleSetupViewModel::readyToProvision() const
{
    return _state.confirmed;
}

Json PlayConsoleSetupViewModel::provisionBody() const
{
    Json body = Json::object();
    body["connectionId"] = _state.connectionId.value_or(QString()).toStdString();
    body["packageNames"] = Json::array({ _state.packageName.trimmed().toStdString() });
    return body;
}
