#include "features/connector_setup/api_key_setup_view_model.h"

#include "base/async.h"
#include "features/connector_setup/key_setup_errors.h"
#include "features/connector_setup/key_setup_submit.h"

#include <QPointer>

ApiKeySetupViewModel::ApiKeySetupViewModel(
    ApiKeyConnectorSpec spec, ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _spec(std::move(spec))
    , _services(std::move(services))
{ }

void ApiKeySetupViewModel::setKey(const QString& key)
{
    update(&ApiKeySetupState::key, key);
}

void ApiKeySetupViewModel::setConfig(const QString& value)
{
    update(&ApiKeySetupState::config, value);
}

void ApiKeySetupViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    update(&ApiKeySetupState::step, step);
}

void ApiKeySetupViewModel::back()
{
    if (_state.busy || _state.step == 0 || _state.step == stepCount - 1)
        return;
    go(_state.step - 1);
}

bool ApiKeySetupViewModel::canSubmit() const
{
    if (_state.key.trimmed().isEmpty())
        return false;
    return !_spec.configField || !_state.config.trimmed().isEmpty();
}

SetupBarStep ApiKeySetupViewModel::bar() const
{
    SetupBarStep bar;
    if (_state.step >= stepCount - 1) {
        bar.shown = false;
        return bar;
    }
    bar.backShown = _state.step > 0;
    bar.backEnabled = bar.backShown && !_state.busy;
    if (_state.step == 0) {
        bar.label = QStringLiteral("Continue");
        bar.enabled = true;
        return bar;
    }
    bar.busy = _state.busy;
    bar.label = _state.busy ? _spec.savingLabel : _spec.saveLabel;
    bar.enabled = canSubmit() && !_state.busy;
    return bar;
}

void ApiKeySetupViewModel::primary()
{
    if (_state.step == 0)
        go(1);
    else if (_state.step == 1)
        submit();
}

void ApiKeySetupViewModel::submit()
{
    if (!canSubmit() || _state.busy)
        return;
    runDetached(doSubmit());
}

void ApiKeySetupViewModel::finish()
{
    if (_state.step == stepCount - 1)
        _services.close(std::any(true));
}

Json ApiKeySetupViewModel::requestBody() const
{
    Json body = Json::object();
    body["provider"] = _spec.provider.toStdString();
    body["purpose"] = _spec.purpose.toStdString();
    body["authType"] = "API_KEY";
    body["credentials"] = Json { { "apiKey", _state.key.trimmed().toStdString() } };
    if (_spec.configField)
        body["config"]
            = Json { { _spec.configField->configKey.toStdString(), _state.config.trimmed().toStdString() } };
    return body;
}

QCoro::Task<> ApiKeySetupViewModel::doSubmit()
{
    QPointer<ApiKeySetupViewModel> self(this);
    _state.busy = true;
    _state.error.reset();
    Q_EMIT changed();
    DioClient* client = _services.http();
    const QString path = QStringLiteral("/user-connections");
    Json body = requestBody();
    const QString fallback = _spec.fallbackFailure();
    const KeySetupOutcome outcome
        = co_await submitKeySetup(client, MicroserviceHost::api, path, std::move(body), fallback);
    if (!self)
        co_return;
    _state.busy = false;
    if (outcome.ok)
        _state.step = stepCount - 1;
    else
        _state.error = KeySetupErrorTable {}.sentence(outcome);
    Q_EMIT changed();
}
