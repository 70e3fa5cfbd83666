#include "features/connector_setup/custom_connector_picker.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "features/connector_setup/key_form_pages.h"

#include <QPointer>

namespace {

// The leader's connections that are saved custom systems (provider
// "custom" with an id), in the server's order.
QCoro::Task<QList<OAuthConnection>> savedCustomSystems(ConnectorSetupServices services)
{
    const QList<OAuthConnection> all = co_await services.connections();
    QList<OAuthConnection> saved;
    for (const OAuthConnection& record : all)
        if (record.provider == QLatin1String("custom") && record.id)
            saved << record;
    co_return saved;
}

} // namespace

CustomConnectorPickerViewModel::CustomConnectorPickerViewModel(
    ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

QList<CustomAuthStyle> CustomConnectorPickerViewModel::styles()
{
    return {
        { QStringLiteral("API key"), QStringLiteral("One key from your admin unlocks everything."), true,
            [] { return new EmployeeHubSetupPage; } },
        { QStringLiteral("Key + secret"), QStringLiteral("A key and a secret that work as a pair."), true,
            [] { return new CustomKeySecretSetupPage; } },
        { QStringLiteral("Sign in on their site"),
            QStringLiteral("Connect by signing in on the other system's page — nothing to paste."), false,
            {} },
        { QStringLiteral("Connect an AI-ready system"), QStringLiteral("For systems that speak MCP."), false,
            {} },
    };
}

QString CustomConnectorPickerViewModel::rowLabel(const OAuthConnection& record)
{
    return record.providerAccountId.value_or(QStringLiteral("Saved system"));
}

QString CustomConnectorPickerViewModel::removeBody(const OAuthConnection& record)
{
    return QStringLiteral("This removes what's saved for ")
        + record.providerAccountId.value_or(QStringLiteral("this system"))
        + QStringLiteral(". You can reconnect it any time.");
}

void CustomConnectorPickerViewModel::load()
{
    if (_loadStarted)
        return;
    _loadStarted = true;
    runDetached(doLoad());
}

QCoro::Task<> CustomConnectorPickerViewModel::doLoad()
{
    QCoro::Task<QList<OAuthConnection>> task = savedCustomSystems(_services);
    const Loadable<QList<OAuthConnection>>::Describe describe = [](std::exception_ptr failure) {
        debugPrint(QStringLiteral("[CustomConnectorPicker] saved systems: ") + describeException(failure));
        return QString();
    };
    const Loadable<QList<OAuthConnection>>::Changed changed = changedCallback();
    co_await _state.saved.run(this, std::move(task), describe, changed, LoadRun::quiet);
}

void CustomConnectorPickerViewModel::confirmRemove(const OAuthConnection& record)
{
    if (!record.id || _state.removing.contains(*record.id))
        return;
    runDetached(doRemove(record));
}

QCoro::Task<> CustomConnectorPickerViewModel::doRemove(OAuthConnection record)
{
    QPointer<CustomConnectorPickerViewModel> self(this);
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Remove this system?");
    question.body = removeBody(record);
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != std::optional<bool>(true))
        co_return;
    const QString id = *record.id;
    _state.removing.insert(id);
    Q_EMIT changed();
    const bool removed = co_await _services.disconnect(id);
    if (!self)
        co_return;
    _state.removing.remove(id);
    if (removed)
        if (_state.saved.value())
            _state.saved.value()->removeIf([&id](const OAuthConnection& saved) { return saved.id == id; });
    Q_EMIT changed();
    if (removed)
        _services.presenter.success(QStringLiteral("Removed"));
    else
        _services.presenter.error(QStringLiteral("Couldn't remove that. Try again."));
}

void CustomConnectorPickerViewModel::openSetup(const QWidget* context, std::function<QWidget*()> makeWizard)
{
    if (!makeWizard)
        return;
    QWidget* wizard = makeWizard();
    if (!wizard)
        return;
    runDetached(doOpenSetup(context, wizard));
}

QCoro::Task<> CustomConnectorPickerViewModel::doOpenSetup(const QWidget* context, QWidget* wizard)
{
    QPointer<CustomConnectorPickerViewModel> self(this);
    const std::any result = co_await _services.push(context, wizard);
    if (!self)
        co_return;
    const bool* flag = std::any_cast<bool>(&result);
    if (flag && *flag)
        _services.close(std::any(true));
}
