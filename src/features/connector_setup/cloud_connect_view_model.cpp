#include "features/connector_setup/cloud_connect_view_model.h"

#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>

#include <algorithm>

CloudConnectViewModel::CloudConnectViewModel(QString provider, std::function<bool()> canSubmit, Submit submit,
    ConnectorSetupServices services, QObject* parent)
    : StateViewModel(parent)
    , _provider(std::move(provider))
    , _canSubmit(std::move(canSubmit))
    , _submit(std::move(submit))
    , _services(std::move(services))
{ }

QString CloudConnectViewModel::selectionKey(const QStringList& selected)
{
    QStringList sorted = selected;
    std::sort(sorted.begin(), sorted.end());
    return sorted.join(QLatin1Char(','));
}

QString CloudConnectViewModel::cadenceText(qint64 minutes)
{
    if (minutes >= 60) {
        const qint64 hours = minutes / 60;
        if (hours == 1)
            return QStringLiteral("Checked hourly");
        return QStringLiteral("Checked every %1 hours").arg(hours);
    }
    return QStringLiteral("Checked every %1 minutes").arg(minutes);
}

bool CloudConnectViewModel::canSubmit() const
{
    return _canSubmit && _canSubmit();
}

void CloudConnectViewModel::loadCatalog()
{
    runDetached(doLoadCatalog());
}

QCoro::Task<> CloudConnectViewModel::doLoadCatalog()
{
    QPointer<CloudConnectViewModel> self(this);
    const LoadState::Ticket ticket = _state.catalog.begin();
    Q_EMIT changed();
    const CloudConnectorService service(_services.http());
    const QString provider = _provider;
    try {
        QList<CloudTrackingSurface> surfaces = co_await service.fetchSurfaces(provider);
        if (!self || !_state.catalog.isCurrent(ticket))
            co_return;
        _state.catalog.set(std::move(surfaces));
        _state.selected.clear();
        for (const CloudTrackingSurface& surface : _state.surfaces())
            if (surface.defaultEnabled && !_state.selected.contains(surface.key))
                _state.selected << surface.key;
        forgetRecipe();
    } catch (const std::exception& error) {
        if (!self || !_state.catalog.isCurrent(ticket))
            co_return;
        debugPrint(QStringLiteral("[CloudConnect] fetchSurfaces error: ") + QString::fromUtf8(error.what()));
        _state.catalog.fail(QStringLiteral(
            "I could not load the list of things I can watch. Check your connection and try again."));
    }
    Q_EMIT changed();
}

void CloudConnectViewModel::loadRecipe()
{
    if (_state.selected.isEmpty())
        return;
    const QString key = selectionKey(_state.selected);
    if (_state.recipe.value() && _state.recipeKey == key)
        return;
    runDetached(doLoadRecipe());
}

QCoro::Task<> CloudConnectViewModel::doLoadRecipe()
{
    QPointer<CloudConnectViewModel> self(this);
    const LoadState::Ticket ticket = _state.recipe.begin();
    const QString key = selectionKey(_state.selected);
    const QStringList surfaces = _state.selected;
    Q_EMIT changed();
    const CloudConnectorService service(_services.http());
    const QString provider = _provider;
    try {
        CloudGrantRecipe recipe = co_await service.fetchGrantRecipe(provider, surfaces);
        // A reply to an earlier request, or for a selection changed since
        // (which forgot the recipe), is never shown.
        if (!self || !_state.recipe.isCurrent(ticket))
            co_return;
        _state.recipe.set(std::move(recipe));
        _state.recipeKey = key;
    } catch (const std::exception& error) {
        if (!self || !_state.recipe.isCurrent(ticket))
            co_return;
        debugPrint(
            QStringLiteral("[CloudConnect] fetchGrantRecipe error: ") + QString::fromUtf8(error.what()));
        _state.recipe.fail(
            QStringLiteral("I could not build the permission block just now. Try again in a moment."));
    }
    Q_EMIT changed();
}

const CloudGrantRecipe* CloudConnectViewModel::currentRecipe() const
{
    const std::optional<CloudGrantRecipe>& recipe = _state.recipe.value();
    if (!recipe || _state.recipeKey != selectionKey(_state.selected))
        return nullptr;
    return &*recipe;
}

void CloudConnectViewModel::forgetRecipe()
{
    _state.recipe.reset();
    _state.recipeKey.clear();
}

void CloudConnectViewModel::go(int step)
{
    if (step < 0 || step >= stepCount)
        return;
    update(&CloudConnectState::step, step);
    if (step == 1)
        loadRecipe();
}

void CloudConnectViewModel::back()
{
    if (_state.submitting())
        return;
    if (_state.step == 1 || _state.step == 2)
        go(_state.step - 1);
}

void CloudConnectViewModel::toggle(const QString& key)
{
    if (_state.selected.contains(key))
        _state.selected.removeAll(key);
    else
        _state.selected << key;
    forgetRecipe();
    Q_EMIT changed();
}

void CloudConnectViewModel::primary()
{
    switch (_state.step) {
    case 0:
        if (!_state.selected.isEmpty())
            go(1);
        break;
    case 1:
        go(2);
        break;
    case 2:
        submit();
        break;
    default:
        break;
    }
}

void CloudConnectViewModel::submit()
{
    if (!canSubmit() || _state.submitting())
        return;
    runDetached(doSubmit());
}

QCoro::Task<> CloudConnectViewModel::doSubmit()
{
    QPointer<CloudConnectViewModel> self(this);
    _state.submission.begin();
    _state.submitError.reset();
    Q_EMIT changed();
    const QStringList surfaces = _state.selected;
    try {
        CloudConnectOutcome outcome = co_await _submit(surfaces);
        if (!self)
            co_return;
        _state.submission.set({});
        _state.outcome = std::move(outcome);
        _state.step = 3;
    } catch (const CloudConnectException& error) {
        if (!self)
            co_return;
        _state.submission.set({});
        _state.submitError = error.message();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        debugPrint(QStringLiteral("[CloudConnect] submit error: ") + QString::fromUtf8(error.what()));
        _state.submission.set({});
        _state.submitError = QStringLiteral("Something went wrong on my side. Try again in a minute.");
    }
    Q_EMIT changed();
}

void CloudConnectViewModel::finish()
{
    if (_state.step == stepCount - 1)
        _services.close(std::any(true));
}

void CloudConnectViewModel::credentialsChanged()
{
    Q_EMIT changed();
}

SetupBarStep CloudConnectViewModel::bar() const
{
    SetupBarStep bar;
    bar.backShown = _state.step == 1 || _state.step == 2;
    bar.backEnabled = bar.backShown && !_state.submitting();
    switch (_state.step) {
    case 0:
        bar.label = QStringLiteral("Continue");
        bar.enabled = !_state.selected.isEmpty();
        break;
    case 1:
        bar.label = QStringLiteral("I have done this");
        bar.enabled = true;
        break;
    case 2:
        bar.label = _state.submitting() ? QStringLiteral("Checking…") : QStringLiteral("Connect and verify");
        bar.busy = _state.submitting();
        bar.enabled = canSubmit() && !_state.submitting();
        break;
    default:
        bar.shown = false;
        break;
    }
    return bar;
}

QString CloudConnectViewModel::labelFor(const QString& surface) const
{
    for (const CloudTrackingSurface& known : _state.surfaces())
        if (known.key == surface)
            return known.label;
    return surface;
}
