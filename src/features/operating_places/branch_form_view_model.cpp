#include "features/operating_places/branch_form_view_model.h"

#include "account_state/scope_context_view_model.h"
#include "base/async.h"
#include "base/debug_print.h"
#include "data/connections/tracking_surfaces.h"
#include "features/operating_places/place_errors.h"
#include "net/http_error.h"
#include "shell/scope_choice.h"
#include "ui/kit/overlays/elegant_dialogs.h"

#include <QPointer>
#include <QSet>

#include <exception>

const QString BranchFormViewModel::draftBranchId = QStringLiteral("__draft_branch__");

using operating_places::errorText;

BranchFormViewModel::BranchFormViewModel(QString category, std::optional<Subject> subject,
    OperatingPlacesServices services, Effects effects, QObject* parent)
    : StateViewModel(parent)
    , _category(
          category.isEmpty() ? (subject ? subject->category : QStringLiteral("ORGANIZATION")) : category)
    , _subject(std::move(subject))
    , _services(std::move(services))
    , _effects(std::move(effects))
{
    _state.name = _subject ? _subject->name : QString();
}

QString BranchFormViewModel::noun() const
{
    return scope_switcher::categorySingular(_category);
}

QString BranchFormViewModel::capitalisedNoun() const
{
    QString word = noun();
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

QString BranchFormViewModel::title() const
{
    return isAdding() ? QStringLiteral("Add a ") + noun() : QStringLiteral("Edit ") + noun();
}

QString BranchFormViewModel::effectiveBranchId() const
{
    if (_savedBranchId)
        return *_savedBranchId;
    if (_subject)
        return _subject->id;
    return draftBranchId;
}

int BranchFormViewModel::branchCountAfterSave() const
{
    return int(_state.places.size()) + (isAdding() && !_branchWritten ? 1 : 0);
}

bool BranchFormViewModel::showsCoverage() const
{
    return !_state.streams.isEmpty() && branchCountAfterSave() >= 2;
}

QList<LocationScopedStream> BranchFormViewModel::splitStreams() const
{
    QList<LocationScopedStream> split;
    for (const LocationScopedStream& stream : _state.streams) {
        const auto it = _state.baselinePlaces.constFind(stream.id);
        if (!(it != _state.baselinePlaces.constEnd() ? *it : stream.places).isEmpty())
            split << stream;
    }
    return split;
}

QList<LocationScopedStream> BranchFormViewModel::wholeBusinessStreams() const
{
    QList<LocationScopedStream> whole;
    for (const LocationScopedStream& stream : _state.streams) {
        const auto it = _state.baselinePlaces.constFind(stream.id);
        if ((it != _state.baselinePlaces.constEnd() ? *it : stream.places).isEmpty())
            whole << stream;
    }
    return whole;
}

bool BranchFormViewModel::isOn(const LocationScopedStream& stream) const
{
    return _state.workingPlaces.value(stream.id).contains(effectiveBranchId());
}

bool BranchFormViewModel::isLockedToThisPlace(const QString& streamId) const
{
    const QStringList working = _state.workingPlaces.value(streamId);
    return working.size() == 1 && working.first() == effectiveBranchId();
}

StreamPatchState BranchFormViewModel::patchState(const QString& streamId) const
{
    return _state.patchStates.value(streamId, StreamPatchState::idle);
}

QStringList BranchFormViewModel::toggleRowLines(const LocationScopedStream& stream) const
{
    QStringList lines;
    if (const std::optional<QString> account = stream.accountSubtitle())
        lines << *account;
    if (!stream.isReachable()) {
        lines << (stream.status == QLatin1String("PAUSED")
                ? QStringLiteral("Paused right now. You can still say whether this ") + noun()
                    + QStringLiteral(" uses it.")
                : QStringLiteral("I can't reach this account right now. You can still say whether this ")
                    + noun() + QStringLiteral(" uses it."));
    }
    if (isOn(stream) && isLockedToThisPlace(stream.id))
        lines << QStringLiteral("The only ") + noun()
                + QStringLiteral(
                    " this covers right now. To make it cover the whole business, use Accounts & "
                    "Connections.");
    switch (patchState(stream.id)) {
    case StreamPatchState::saving:
        lines << QStringLiteral("Saving…");
        break;
    case StreamPatchState::error:
        lines << QStringLiteral("Couldn't save this one. Press Save to retry.");
        break;
    case StreamPatchState::idle:
        break;
    }
    return lines;
}

QString BranchFormViewModel::wholeBusinessLine(const LocationScopedStream& stream) const
{
    return isVendorSortedProduct(stream.provider)
        ? QStringLiteral("Already sorted by listing, not by ") + noun() + QLatin1Char('.')
        : QStringLiteral("Already covers the whole business, including this ") + noun() + QLatin1Char('.');
}

QString BranchFormViewModel::partialFailureText(
    const QString& capitalisedNoun, bool placeWritten, int failed, int attempted)
{
    QString text = placeWritten ? capitalisedNoun + QStringLiteral(" saved. ") : QString();
    text += QString::number(failed) + QStringLiteral(" of ") + QString::number(attempted)
        + (attempted == 1 ? QStringLiteral(" account") : QStringLiteral(" accounts"))
        + QStringLiteral(" couldn't be updated. Press Save to retry.");
    return text;
}

bool BranchFormViewModel::sameSet(const QStringList& a, const QStringList& b)
{
    const QSet<QString> left(a.begin(), a.end());
    const QSet<QString> right(b.begin(), b.end());
    return left == right;
}

void BranchFormViewModel::loadCoverage()
{
    runDetached(doLoadCoverage());
}

QCoro::Task<> BranchFormViewModel::doLoadCoverage()
{
    QPointer<BranchFormViewModel> self(this);
    const OperatingPlacesServices services = _services;
    // Quiet: the form waits only for the first read.
    const LoadState::Ticket ticket = _state.coverage.begin(LoadRun::quiet);
    QCoro::Task<QList<OperatorPlace>> placesTask = services.places();
    QCoro::Task<QList<LocationScopedStream>> streamsTask = services.streams();
    QList<OperatorPlace> places = co_await placesTask;
    QList<LocationScopedStream> streams = co_await streamsTask;
    if (!self || !self->_state.coverage.isCurrent(ticket))
        co_return;
    BranchFormState& state = self->_state;
    for (const LocationScopedStream& stream : streams) {
        state.baselinePlaces.insert(stream.id, stream.places);
        state.workingPlaces.insert(stream.id, stream.places);
    }
    state.places = std::move(places);
    state.streams = std::move(streams);
    state.coverage.set({});
    Q_EMIT self->changed();
}

void BranchFormViewModel::setName(const QString& name)
{
    if (_state.name == name)
        return;
    _state.name = name;
    if (_state.nameError && !name.trimmed().isEmpty())
        _state.nameError.reset();
    Q_EMIT changed();
}

void BranchFormViewModel::toggleStream(const QString& streamId, bool on)
{
    if (_state.saving())
        return;
    const QStringList working = _state.workingPlaces.value(streamId);
    const QString id = effectiveBranchId();
    if (!on && working.size() == 1 && working.first() == id)
        return;
    QStringList copy = working;
    if (on) {
        if (!copy.contains(id))
            copy << id;
    } else {
        copy.removeAll(id);
    }
    _state.workingPlaces.insert(streamId, copy);
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> BranchFormViewModel::ensureBranchSaved(QString name)
{
    if (_savedBranchId && _savedBranchName == name) {
        const std::optional<QString> saved
            = _savedBranchId; // a member named in co_return is moved from (GCC 12)
        co_return saved;
    }
    QPointer<BranchFormViewModel> self(this);
    ScopeContextViewModel& scope = _services.scopeContext();
    try {
        QString id;
        bool written = false;
        if (!_savedBranchId) {
            if (!_subject) {
                const std::optional<QString> noCanonical;
                const std::optional<QString> category = _category;
                const std::optional<QString> wanted = name;
                const Subject added = co_await scope.addOperates(noCanonical, category, wanted);
                id = added.id;
                written = true;
            } else if (name == _subject->name.trimmed()) {
                id = _subject->id;
            } else {
                const QString subjectId = _subject->id;
                const Subject renamed = co_await scope.renameOperates(subjectId, name);
                id = renamed.id;
                written = true;
            }
        } else {
            const QString savedId = *_savedBranchId;
            const Subject renamed = co_await scope.renameOperates(savedId, name);
            id = renamed.id;
            written = true;
        }
        if (!self)
            co_return std::nullopt;
        if (written)
            self->_branchWritten = true;
        self->_savedBranchId = id;
        self->_savedBranchName = name;
        co_return id;
    } catch (...) {
        debugPrint(
            QStringLiteral("[BranchFormPage] branch write failed: ") + errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

void BranchFormViewModel::reconcileSentinel(const QString& id, const QString& name)
{
    for (auto it = _state.workingPlaces.begin(); it != _state.workingPlaces.end(); ++it) {
        if (!it->contains(draftBranchId))
            continue;
        QStringList replaced;
        for (const QString& entry : *it)
            replaced << (entry == draftBranchId ? id : entry);
        *it = replaced;
    }
    const bool known = std::any_of(_state.places.cbegin(), _state.places.cend(),
        [&id](const OperatorPlace& place) { return place.subjectId == id; });
    if (!known) {
        OperatorPlace place;
        place.subjectId = id;
        place.name = name;
        _state.places << place;
    }
}

void BranchFormViewModel::submit()
{
    runDetached(doSubmit());
}

QCoro::Task<> BranchFormViewModel::doSubmit()
{
    QPointer<BranchFormViewModel> self(this);
    const bool saved = co_await save();
    if (self && saved && self->_effects.leaveSaved)
        self->_effects.leaveSaved();
}

QCoro::Task<bool> BranchFormViewModel::save()
{
    QPointer<BranchFormViewModel> self(this);
    const QString name = _state.name.trimmed();
    if (_state.saving())
        co_return false;
    if (name.isEmpty()) {
        _state.nameError = QStringLiteral("Name is required");
        Q_EMIT changed();
        _services.presenter.error(QStringLiteral("Add a name first"),
            QStringLiteral("The ") + noun() + QStringLiteral(" needs a name before it can be saved."));
        co_return false;
    }
    _state.submission.begin();
    _state.banner.reset();
    _state.nameError.reset();
    _state.patchStates.clear();
    Q_EMIT changed();

    const std::optional<QString> id = co_await ensureBranchSaved(name);
    if (!self)
        co_return false;
    if (!id) {
        _state.submission.set({});
        Q_EMIT changed();
        _services.presenter.error(QStringLiteral("Could not save"), QStringLiteral("Please try again."));
        co_return false;
    }
    reconcileSentinel(*id, name);
    Q_EMIT changed();

    int attempted = 0;
    int failed = 0;
    const QList<LocationScopedStream> streams = _state.streams;
    const OperatingPlacesServices services = _services;
    for (const LocationScopedStream& stream : streams) {
        const QString streamId = stream.id;
        const QStringList working = self->_state.workingPlaces.value(streamId);
        const QStringList baseline = self->_state.baselinePlaces.value(streamId);
        if (working.size() == baseline.size() && sameSet(working, baseline))
            continue;
        ++attempted;
        self->_state.patchStates.insert(streamId, StreamPatchState::saving);
        Q_EMIT self->changed();
        bool ok = true;
        try {
            co_await services.patchPlaces(streamId, working);
        } catch (const HttpError& error) {
            ok = false;
            debugPrint(QStringLiteral("[BranchFormPage] stream patch failed (") + streamId
                + QStringLiteral("): ") + QString::fromUtf8(error.what()));
        } catch (...) {
            // The write reached the server; only its answer could not be read.
            debugPrint(QStringLiteral("[BranchFormPage] stream patch response-parse surprise (") + streamId
                + QStringLiteral("): ") + errorText(std::current_exception()));
        }
        if (!self)
            co_return false;
        if (ok) {
            self->_state.baselinePlaces.insert(streamId, working);
            self->_state.patchStates.insert(streamId, StreamPatchState::idle);
        } else {
            ++failed;
            self->_state.patchStates.insert(streamId, StreamPatchState::error);
        }
        Q_EMIT self->changed();
    }
    _state.submission.set({});
    if (failed > 0) {
        _state.banner = partialFailureText(capitalisedNoun(), _branchWritten, failed, attempted);
        Q_EMIT changed();
        co_return false;
    }
    Q_EMIT changed();
    _services.presenter.success(
        isAdding() ? capitalisedNoun() + QStringLiteral(" added") : QStringLiteral("Saved"));
    co_return true;
}

bool BranchFormViewModel::hasUnsavedChanges() const
{
    const QString start = _subject ? _subject->name.trimmed() : QString();
    if (_state.name.trimmed() != start)
        return true;
    for (const LocationScopedStream& stream : _state.streams) {
        if (!sameSet(_state.workingPlaces.value(stream.id), _state.baselinePlaces.value(stream.id)))
            return true;
    }
    return false;
}

QCoro::Task<bool> BranchFormViewModel::mayLeave()
{
    if (!hasUnsavedChanges())
        co_return true;
    QPointer<BranchFormViewModel> self(this);
    const OperatingPlacesServices services = _services;
    const QString title = QStringLiteral("Unsaved Changes");
    const QString message = QStringLiteral("Do you want to save your changes before leaving?");
    const std::optional<UnsavedChangesChoice> choice = co_await services.askUnsaved(title, message);
    if (!self || !choice)
        co_return false;
    switch (*choice) {
    case UnsavedChangesChoice::save:
        co_return co_await self->save();
    case UnsavedChangesChoice::discard:
        co_return true;
    case UnsavedChangesChoice::cancel:
        break;
    }
    co_return false;
}
