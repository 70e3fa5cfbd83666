#include "features/notes/memory_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace memory_rows {

QString formatDate(const QDateTime& time)
{
    return QLocale().toString(time.toLocalTime().date(), QStringLiteral("d MMM"));
}

QString formatSpan(const MemoryHistoryEntry& entry)
{
    if (entry.current)
        return entry.validFrom
            ? QStringLiteral("since ") + formatDate(*entry.validFrom) + QStringLiteral(" · current")
            : QStringLiteral("current");
    if (entry.validFrom && entry.validUntil)
        return formatDate(*entry.validFrom) + QStringLiteral(" – ") + formatDate(*entry.validUntil);
    if (entry.validUntil)
        return QStringLiteral("until ") + formatDate(*entry.validUntil);
    if (entry.validFrom)
        return QStringLiteral("since ") + formatDate(*entry.validFrom);
    return {};
}

QString flattened(const QString& content)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = content;
    return text.replace(blanks, QStringLiteral(" "));
}

std::optional<QString> historyChip(const MemoryNote& note, MemoryRowKind kind)
{
    if (kind != MemoryRowKind::playbook || !note.hasHistory)
        return std::nullopt;
    return QStringLiteral("Updated ") + formatDate(note.validFrom.value_or(note.updatedAt));
}

} // namespace memory_rows

MemoryViewModel::MemoryViewModel(NotesServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{
    connect(&_pause, &SearchPause::elapsed, this, [this] { reload(); });
}

QList<MemorySectionView> MemoryViewModel::sections() const
{
    QList<MemorySectionView> out;
    if (!_state.inventory.value())
        return out;
    const MemoryInventory& inventory = *_state.inventory.value();
    const MemorySectionView all[] = {
        { QStringLiteral("Caught from chat"),
            QStringLiteral("Things I overheard. Confirm to keep or discard."), MemoryRowKind::pendingReview,
            inventory.pendingReview.items },
        { QStringLiteral("Rules I keep"),
            QStringLiteral("Operating rules, preferences, and facts you've told me."),
            MemoryRowKind::playbook, inventory.playbook.items },
        { QStringLiteral("Topic briefs"), QStringLiteral("My daily read on the concerns you've set up."),
            MemoryRowKind::brief, inventory.topicBriefs.items },
        { QStringLiteral("Daily briefs"), QStringLiteral("My daily read on the things you watch."),
            MemoryRowKind::brief, inventory.dailyBriefs.items },
    };
    for (const MemorySectionView& section : all) {
        if (!section.items.isEmpty())
            out << section;
    }
    return out;
}

bool MemoryViewModel::showsSearchControls() const
{
    return _state.inventory.value()
        && (!_state.inventory.value()->isEmpty() || !_state.searchText.trimmed().isEmpty());
}

bool MemoryViewModel::showsNoMatch() const
{
    return _state.inventory.value() && _state.inventory.value()->isEmpty()
        && !_state.searchText.trimmed().isEmpty();
}

bool MemoryViewModel::showsEmptyCard() const
{
    return _state.inventory.value() && _state.inventory.value()->isEmpty()
        && _state.searchText.trimmed().isEmpty();
}

void MemoryViewModel::start()
{
    runDetached(load(std::nullopt));
}

void MemoryViewModel::reload()
{
    _pause.cancel();
    const QString text = _state.searchText.trimmed();
    runDetached(load(text.isEmpty() ? std::nullopt : std::optional<QString>(text)));
}

void MemoryViewModel::setSearchText(const QString& text)
{
    if (!update(&MemoryPageState::searchText, text))
        return;
    _pause.restart(text);
}

QCoro::Task<> MemoryViewModel::load(std::optional<QString> search)
{
    const MemoryApi api(_services.http(), _services.userId);
    QCoro::Task<MemoryInventory> task = api.getInventory(search);
    const Loadable<MemoryInventory>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("I could not load your memory just now."); };
    const Loadable<MemoryInventory>::Changed changed = changedCallback();
    co_await _state.inventory.run(this, std::move(task), describe, changed);
}

void MemoryViewModel::open(const MemoryNote& item, MemoryRowKind kind)
{
    runDetached(doOpen(item, kind));
}

QCoro::Task<> MemoryViewModel::doOpen(MemoryNote item, MemoryRowKind kind)
{
    QPointer<MemoryViewModel> self(this);
    const NotesServices services = _services;
    bool changedSomething = false;
    switch (kind) {
    case MemoryRowKind::pendingReview:
        if (services.reviewCapture) {
            const std::optional<MemoryDecision> decision = co_await services.reviewCapture(item);
            changedSomething = decision.has_value();
        }
        break;
    case MemoryRowKind::brief:
        if (services.showBrief)
            co_await services.showBrief(item);
        break;
    case MemoryRowKind::playbook:
        if (services.editRule)
            changedSomething = co_await services.editRule(item);
        break;
    }
    if (self && changedSomething)
        self->reload();
}

void MemoryViewModel::openHistory(const MemoryNote& item)
{
    if (_services.showHistory)
        runDetached(_services.showHistory(item));
}

namespace {

// A rule is a playbook note: the notes and the playbooks pages show it.
void publishRule(const QString& id, ChangeWhat what, const QObject* origin)
{
    ChangeFeed::current().publish(ChangeKind::note, id, what, origin);
    ChangeFeed::current().publish(ChangeKind::playbook, id, what, origin);
}

} // namespace

RuleSheetViewModel::RuleSheetViewModel(
    MemoryNote item, NotesServices services, std::function<void()> done, QObject* parent)
    : StateViewModel(parent)
    , _item(std::move(item))
    , _services(std::move(services))
    , _done(std::move(done))
{
    _state.title = _item.title;
    _state.content = _item.content;
}

void RuleSheetViewModel::save()
{
    if (!_state.busy)
        runDetached(doSave());
}

QCoro::Task<> RuleSheetViewModel::doSave()
{
    QPointer<RuleSheetViewModel> self(this);
    _state.busy = true;
    _state.errorText.reset();
    Q_EMIT changed();
    const MemoryApi api(_services.http(), _services.userId);
    const QString id = _item.id;
    const QString content = _state.content.trimmed();
    const QString title = _state.title.trimmed();
    try {
        co_await api.updatePlaybook(id, content, title);
        publishRule(id, ChangeWhat::updated, self);
        if (self && self->_done)
            self->_done();
    } catch (...) {
        if (!self)
            co_return;
        self->_state.busy = false;
        self->_state.errorText = QStringLiteral("I couldn't save your edits — try again?");
        Q_EMIT self->changed();
    }
}

void RuleSheetViewModel::forget()
{
    if (!_state.busy)
        runDetached(doForget());
}

QCoro::Task<> RuleSheetViewModel::doForget()
{
    QPointer<RuleSheetViewModel> self(this);
    const NotesServices services = _services;
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Forget this rule?");
    question.body
        = QStringLiteral("I'll stop following it. You can add it again later if you change your mind.");
    question.confirmLabel = QStringLiteral("Forget it");
    question.destructive = true;
    question.cancelLabel = QStringLiteral("Cancel");
    const std::optional<bool> answer = co_await services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    self->_state.busy = true;
    self->_state.errorText.reset();
    Q_EMIT self->changed();
    const MemoryApi api(services.http(), services.userId);
    const QString id = self->_item.id;
    try {
        co_await api.deleteNote(id);
        publishRule(id, ChangeWhat::deleted, self);
        if (self && self->_done)
            self->_done();
    } catch (...) {
        if (!self)
            co_return;
        self->_state.busy = false;
        self->_state.errorText = QStringLiteral("I couldn't forget it just now — try again?");
        Q_EMIT self->changed();
    }
}

HistorySheetViewModel::HistorySheetViewModel(QString itemId, NotesServices services, QObject* parent)
    : StateViewModel(parent)
    , _itemId(std::move(itemId))
    , _services(std::move(services))
{ }

void HistorySheetViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> HistorySheetViewModel::doLoad()
{
    const MemoryApi api(_services.http(), _services.userId);
    QCoro::Task<QList<MemoryHistoryEntry>> task = api.getHistory(_itemId);
    const Loadable<QList<MemoryHistoryEntry>>::Describe describe
        = [](std::exception_ptr) { return QStringLiteral("I couldn't load earlier versions just now."); };
    const Loadable<QList<MemoryHistoryEntry>>::Changed changed = changedCallback();
    co_await _state.entries.run(this, std::move(task), describe, changed);
}
