#include "features/operating_places/constituency_picker_view_model.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"

#include <QPointer>

namespace {

std::optional<QString> trimmedOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ConstituencyPickerViewModel::ConstituencyPickerViewModel(
    OperatingPlacesServices services, Close close, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _close(std::move(close))
{ }

QString ConstituencyPickerViewModel::resultDetail(const CanonicalConstituency& entry)
{
    QStringList parts;
    for (const QString& part : { entry.state, entry.district.value_or(QString()), entry.level }) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

void ConstituencyPickerViewModel::open()
{
    runSearch();
}

void ConstituencyPickerViewModel::setSearchText(const QString& text)
{
    if (_state.searchText == text)
        return;
    _state.searchText = text;
    runSearch();
}

void ConstituencyPickerViewModel::submitState(const QString& text)
{
    _state.state = trimmedOrNone(text);
    runSearch();
}

void ConstituencyPickerViewModel::submitLevel(const QString& text)
{
    _state.level = trimmedOrNone(text);
    runSearch();
}

void ConstituencyPickerViewModel::chooseCountry(const QString& code)
{
    if (code.isEmpty())
        return;
    _state.country = code;
    _state.state.reset();
    _state.level.reset();
    runSearch();
}

void ConstituencyPickerViewModel::runSearch()
{
    const LoadState::Ticket ticket = _state.search.begin();
    Q_EMIT changed();
    runDetached(
        doSearch(ticket, _state.country, _state.state, _state.level, trimmedOrNone(_state.searchText)));
}

QCoro::Task<> ConstituencyPickerViewModel::doSearch(LoadState::Ticket ticket, QString country,
    std::optional<QString> state, std::optional<QString> level, std::optional<QString> q)
{
    QPointer<ConstituencyPickerViewModel> self(this);
    const OperatingPlacesServices services = _services;
    try {
        QList<CanonicalConstituency> found = co_await services.search(country, state, level, q);
        // A reply overtaken by a newer search is dropped: the newest decides.
        if (!self || !self->_state.search.isCurrent(ticket))
            co_return;
        self->_state.results = std::move(found);
        self->_state.search.set({});
        Q_EMIT self->changed();
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[CanonicalPickerDialog] search failed: ") + QString::fromUtf8(e.what()));
        if (self && self->_state.search.isCurrent(ticket)) {
            self->_state.search.fail({});
            Q_EMIT self->changed();
        }
    }
}

void ConstituencyPickerViewModel::pick(const CanonicalConstituency& entry)
{
    if (_state.adding)
        return;
    runDetached(doAdd(entry.id, std::nullopt, std::nullopt));
}

void ConstituencyPickerViewModel::setCustomMode(bool on)
{
    update(&ConstituencyPickerState::customMode, on);
}

void ConstituencyPickerViewModel::setCustomName(const QString& name)
{
    update(&ConstituencyPickerState::customName, name);
}

void ConstituencyPickerViewModel::addCustom()
{
    if (!canAddCustom())
        return;
    runDetached(doAdd(std::nullopt, QStringLiteral("REGION"), _state.customName.trimmed()));
}

QCoro::Task<> ConstituencyPickerViewModel::doAdd(
    std::optional<QString> canonicalId, std::optional<QString> category, std::optional<QString> name)
{
    QPointer<ConstituencyPickerViewModel> self(this);
    _state.adding = true;
    Q_EMIT changed();
    try {
        const Subject added = co_await _services.scopeContext().addOperates(canonicalId, category, name);
        if (!self)
            co_return;
        self->_state.adding = false;
        Q_EMIT self->changed();
        if (self->_close)
            self->_close(added);
    } catch (const std::exception& e) {
        debugPrint((canonicalId ? QStringLiteral("[CanonicalPickerDialog] pick failed: ")
                                : QStringLiteral("[CanonicalPickerDialog] custom add failed: "))
            + QString::fromUtf8(e.what()));
        if (!self)
            co_return;
        self->_state.adding = false;
        Q_EMIT self->changed();
        self->_services.presenter.error(QStringLiteral("Could not add"), QStringLiteral("Please try again."));
    }
}
