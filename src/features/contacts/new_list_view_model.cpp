#include "features/contacts/new_list_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

NewListViewModel::NewListViewModel(ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
{ }

bool NewListViewModel::hasUnsavedChanges() const
{
    return !_state.name.isEmpty() || !_state.description.isEmpty() || !_state.tags.isEmpty();
}

bool NewListViewModel::validate()
{
    update(&NewListState::nameError,
        _state.name.trimmed().isEmpty() ? QStringLiteral("Name is required") : QString());
    return _state.nameError.isEmpty();
}

QCoro::Task<bool> NewListViewModel::save()
{
    if (_state.saving() || !validate())
        co_return false;
    _state.submission.begin();
    Q_EMIT changed();
    QPointer<NewListViewModel> self(this);
    NewContactList list;
    list.name = _state.name.trimmed();
    const QString description = _state.description.trimmed();
    if (!description.isEmpty())
        list.description = description;
    list.tags = contact_text::splitTags(_state.tags);
    list.type = _state.type;
    std::exception_ptr failure;
    QString createdId;
    try {
        const ContactListService service = _services.lists();
        const ContactList created = co_await service.createContactList(list);
        createdId = created.id;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        _services.presenter.error(QStringLiteral("Failed to create list"), friendlyErrorMessage(failure));
        _state.submission.fail(friendlyErrorMessage(failure));
    } else {
        _state.submission.set({});
        ChangeFeed::current().publish(ChangeKind::contactList, createdId, ChangeWhat::created, this);
        // Closed, not stacked again: Back never reopens the saved form.
        _services.leave(std::any(), QStringLiteral("/contacts"));
    }
    Q_EMIT changed();
    co_return !failure;
}

QCoro::Task<> NewListViewModel::back()
{
    setFieldFocused(false);
    if (!hasUnsavedChanges()) {
        _services.leave(std::any(), QStringLiteral("/contacts"));
        co_return;
    }
    QPointer<NewListViewModel> self(this);
    const QString title = QStringLiteral("Unsaved Changes");
    const QString message = QStringLiteral("Do you want to save your list before leaving?");
    const std::optional<UnsavedChangesChoice> choice = co_await _services.askUnsaved(title, message);
    if (!self || !choice)
        co_return;
    if (*choice == UnsavedChangesChoice::save)
        co_await save();
    else if (*choice == UnsavedChangesChoice::discard)
        _services.leave(std::any(), QStringLiteral("/contacts"));
}

void NewListViewModel::requestSave()
{
    runDetached(save());
}

void NewListViewModel::requestBack()
{
    runDetached(back());
}
