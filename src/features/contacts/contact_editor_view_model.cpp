#include "features/contacts/contact_editor_view_model.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

namespace {

std::optional<QString> typedOrNone(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Editing: an emptied field that had a value is sent as the empty text, so
// the server clears it; one that was empty before is left out.
std::optional<QString> editedValue(const QString& text, const std::optional<QString>& loaded)
{
    if (!text.isEmpty())
        return text;
    if (loaded && !loaded->isEmpty())
        return QString();
    return std::nullopt;
}

} // namespace

ContactEditorViewModel::ContactEditorViewModel(QString contactId, ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _contactId(std::move(contactId))
    , _services(std::move(services))
{
    _state.editing = !_contactId.isEmpty();
}

QString ContactEditorViewModel::pageTitle() const
{
    return _state.editing ? QStringLiteral("Edit Contact") : QStringLiteral("New Contact");
}

QString ContactEditorViewModel::saveLabel() const
{
    if (_state.saving())
        return QStringLiteral("Saving...");
    return _state.editing ? QStringLiteral("Save Changes") : QStringLiteral("Save Contact");
}

void ContactEditorViewModel::start()
{
    if (_state.editing)
        runDetached(load());
}

QCoro::Task<> ContactEditorViewModel::load()
{
    QPointer<ContactEditorViewModel> self(this);
    const LoadState::Ticket ticket = _state.load.begin();
    std::exception_ptr failure;
    std::optional<Contact> contact;
    try {
        const ContactService service = _services.contacts();
        const QString id = _contactId;
        contact = co_await service.getContact(id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !_state.load.isCurrent(ticket))
        co_return;
    if (failure) {
        _state.load.fail(contactsFailureText(failure));
        Q_EMIT changed();
        co_return;
    }
    _loaded = contact;
    _state.load.set({});
    ContactEditorFields& f = _state.fields;
    f.name = contact->name;
    f.description = contact->description;
    f.email = contact->email.value_or(QString());
    f.phone = contact->phone.value_or(QString());
    f.organization = contact->organization.value_or(QString());
    f.title = contact->title.value_or(QString());
    f.tags = contact->tags.join(QStringLiteral(", "));
    f.isPrivate = contact->type == ContactType::PRIVATE;
    f.specialDays = contact->specialDays;
    Q_EMIT changed();
}

void ContactEditorViewModel::setField(QString ContactEditorFields::*field, const QString& text)
{
    if (_state.fields.*field == text)
        return;
    _state.fields.*field = text;
    Q_EMIT changed();
}

void ContactEditorViewModel::setPrivate(bool on)
{
    if (_state.fields.isPrivate == on)
        return;
    _state.fields.isPrivate = on;
    Q_EMIT changed();
}

void ContactEditorViewModel::addSpecialDay(const SpecialDay& day)
{
    _state.fields.specialDays.append(day);
    Q_EMIT changed();
}

void ContactEditorViewModel::removeSpecialDay(int index)
{
    if (index < 0 || index >= _state.fields.specialDays.size())
        return;
    _state.fields.specialDays.removeAt(index);
    Q_EMIT changed();
}

void ContactEditorViewModel::setFieldFocused(bool focused)
{
    update(&ContactEditorState::fieldFocused, focused);
}

bool ContactEditorViewModel::hasUnsavedChanges() const
{
    const ContactEditorFields& f = _state.fields;
    if (!_state.editing) {
        return !f.name.isEmpty() || !f.description.isEmpty() || !f.email.isEmpty() || !f.phone.isEmpty()
            || !f.organization.isEmpty() || !f.title.isEmpty() || !f.tags.isEmpty()
            || !f.specialDays.isEmpty();
    }
    if (!_loaded)
        return false;
    const Contact& c = *_loaded;
    return f.name != c.name || f.description != c.description || f.email != c.email.value_or(QString())
        || f.phone != c.phone.value_or(QString()) || f.organization != c.organization.value_or(QString())
        || f.title != c.title.value_or(QString()) || f.tags != c.tags.join(QStringLiteral(", "))
        || f.isPrivate != (c.type == ContactType::PRIVATE) || f.specialDays != c.specialDays;
}

bool ContactEditorViewModel::validate()
{
    const ContactEditorFields& f = _state.fields;
    _state.nameError = f.name.trimmed().isEmpty() ? QStringLiteral("Name is required") : QString();
    _state.descriptionError
        = f.description.trimmed().isEmpty() ? QStringLiteral("Description is required") : QString();
    _state.emailError = !f.email.isEmpty() && !contact_text::isValidEmail(f.email.trimmed())
        ? QStringLiteral("Invalid email format")
        : QString();
    Q_EMIT changed();
    return _state.nameError.isEmpty() && _state.descriptionError.isEmpty() && _state.emailError.isEmpty();
}

QCoro::Task<bool> ContactEditorViewModel::save()
{
    if (_state.saving() || !formOpen())
        co_return false;
    if (!validate())
        co_return false;
    _state.submission.begin();
    Q_EMIT changed();
    QPointer<ContactEditorViewModel> self(this);
    const ContactEditorFields f = _state.fields;
    const ContactType type = f.isPrivate ? ContactType::PRIVATE : ContactType::PUBLIC;
    std::exception_ptr failure;
    QString savedId = _contactId;
    try {
        const ContactService service = _services.contacts();
        if (_state.editing) {
            ContactUpdate update;
            update.name = f.name;
            update.description = f.description;
            update.email = editedValue(f.email, _loaded ? _loaded->email : std::nullopt);
            update.phone = editedValue(f.phone, _loaded ? _loaded->phone : std::nullopt);
            update.organization = editedValue(f.organization, _loaded ? _loaded->organization : std::nullopt);
            update.title = editedValue(f.title, _loaded ? _loaded->title : std::nullopt);
            update.tags = contact_text::splitTags(f.tags);
            update.specialDays = f.specialDays;
            update.type = type;
            const QString id = _contactId;
            co_await service.updateContact(id, update);
        } else {
            NewContact contact;
            contact.name = f.name;
            contact.description = f.description;
            contact.email = typedOrNone(f.email);
            contact.phone = typedOrNone(f.phone);
            contact.organization = typedOrNone(f.organization);
            contact.title = typedOrNone(f.title);
            contact.tags = contact_text::splitTags(f.tags);
            contact.specialDays = f.specialDays;
            contact.type = type;
            const Contact created = co_await service.createContact(contact);
            savedId = created.id;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        _services.presenter.error(_state.editing ? QStringLiteral("Failed to update contact")
                                                 : QStringLiteral("Failed to create contact"),
            friendlyErrorMessage(failure));
        _state.submission.fail(friendlyErrorMessage(failure));
        Q_EMIT changed();
        co_return false;
    }
    ChangeFeed::current().publish(
        ChangeKind::contact, savedId, _state.editing ? ChangeWhat::updated : ChangeWhat::created, this);
    _services.presenter.success(
        _state.editing ? QStringLiteral("Contact updated") : QStringLiteral("Contact created"));
    leave();
    co_return true;
}

void ContactEditorViewModel::leave()
{
    // The pages below hear of a save from the change feed.
    _services.leave(std::any(), QStringLiteral("/contacts"));
}

QCoro::Task<> ContactEditorViewModel::back()
{
    setFieldFocused(false);
    // The loading and load-failure views are not guarded.
    if (!formOpen() || !hasUnsavedChanges()) {
        leave();
        co_return;
    }
    QPointer<ContactEditorViewModel> self(this);
    const QString title = QStringLiteral("Unsaved Changes");
    const QString message = _state.editing
        ? QStringLiteral("Do you want to save your changes before leaving?")
        : QStringLiteral("Do you want to save your contact before leaving?");
    const std::optional<UnsavedChangesChoice> choice = co_await _services.askUnsaved(title, message);
    if (!self || !choice)
        co_return;
    if (*choice == UnsavedChangesChoice::save)
        co_await save();
    else if (*choice == UnsavedChangesChoice::discard)
        leave();
}

void ContactEditorViewModel::requestSave()
{
    runDetached(save());
}

void ContactEditorViewModel::requestBack()
{
    runDetached(back());
}
