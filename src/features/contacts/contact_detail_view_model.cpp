#include "features/contacts/contact_detail_view_model.h"
#include "features/contacts/contacts_colours.h"

#include "account_state/change_feed.h"
#include "base/async.h"
#include "net/error_translator.h"

#include <QPointer>

namespace contact_detail {

QList<InfoRow> infoRows(const Contact& contact)
{
    QList<InfoRow> rows;
    const auto add
        = [&rows](InfoRow::Kind kind, const QString& label, const std::optional<QString>& value, QRgb rgb) {
              if (value && !value->isEmpty())
                  rows.append({ kind, label, *value, QColor::fromRgba(rgb) });
          };
    add(InfoRow::Kind::email, QStringLiteral("Email"), contact.email, contacts_colours::blue);
    add(InfoRow::Kind::phone, QStringLiteral("Phone"), contact.phone, contacts_colours::green);
    add(InfoRow::Kind::whatsapp, QStringLiteral("WhatsApp"), contact.fullWhatsapp(),
        contacts_colours::whatsapp);
    add(InfoRow::Kind::organization, QStringLiteral("Organization"), contact.organization,
        contacts_colours::accent);
    add(InfoRow::Kind::title, QStringLiteral("Title"), contact.title, contacts_colours::violet);
    for (const Json& phone : contact.additionalPhones()) {
        const json::Reader r(phone);
        rows.append({ InfoRow::Kind::phone, r.string("label", QStringLiteral("Phone")), r.string("number"),
            QColor::fromRgba(contacts_colours::green) });
    }
    for (const Json& email : contact.additionalEmails()) {
        const json::Reader r(email);
        rows.append({ InfoRow::Kind::email, r.string("label", QStringLiteral("Email")), r.string("address"),
            QColor::fromRgba(contacts_colours::blue) });
    }
    return rows;
}

QString addressLine(const Json& address)
{
    const json::Reader r(address);
    QStringList parts;
    for (const char* key : { "street", "city", "state", "postalCode", "country" }) {
        const QString part = r.string(key);
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

SocialNetwork socialNetwork(const QString& label)
{
    const QString key = label.toLower();
    SocialNetwork network;
    static const char* const glyphs[] = { "twitter", "linkedin", "facebook", "instagram", "github", "youtube",
        "tiktok", "reddit", "snapchat", "telegram", "whatsapp" };
    for (const char* glyph : glyphs) {
        if (key.contains(QLatin1String(glyph))) {
            network.glyphKey = QLatin1String(glyph);
            break;
        }
    }
    if (network.glyphKey.isEmpty()
        && (key == QLatin1String("x") || key.endsWith(QLatin1String(" x"))
            || key.contains(QLatin1String("x.com"))))
        network.glyphKey = QStringLiteral("x");

    static const std::pair<const char*, QRgb> colours[] = { { "twitter", contacts_colours::twitter },
        { "x", contacts_colours::twitter }, { "linkedin", contacts_colours::linkedin },
        { "facebook", contacts_colours::facebook }, { "instagram", contacts_colours::instagram },
        { "github", contacts_colours::github }, { "youtube", contacts_colours::youtube } };
    for (const auto& [word, rgb] : colours) {
        if (key.contains(QLatin1String(word))) {
            network.colour = QColor::fromRgba(rgb);
            break;
        }
    }
    return network;
}

std::optional<CountdownBadge> countdownBadge(const SpecialDay& day, const QDate& today)
{
    const int days = daysUntilNext(day.date, today);
    if (days < 0 || days > 30)
        return std::nullopt;
    CountdownBadge badge;
    badge.soon = days <= 7;
    if (days == 0)
        badge.text = QStringLiteral("Today!");
    else if (days == 1)
        badge.text = QStringLiteral("Tomorrow");
    else
        badge.text = QStringLiteral("In ") + QString::number(days) + QStringLiteral(" days");
    return badge;
}

QColor specialDayColour(SpecialDayType type)
{
    switch (type) {
    case SpecialDayType::BIRTHDAY:
        return QColor::fromRgba(contacts_colours::orange);
    case SpecialDayType::WORK_ANNIVERSARY:
        return QColor::fromRgba(contacts_colours::blue);
    case SpecialDayType::WEDDING_ANNIVERSARY:
        return QColor::fromRgba(contacts_colours::pink);
    case SpecialDayType::OTHER:
        break;
    }
    return QColor::fromRgba(contacts_colours::violet);
}

} // namespace contact_detail

ContactDetailViewModel::ContactDetailViewModel(QString contactId, ContactsServices services, QObject* parent)
    : StateViewModel(parent)
    , _contactId(std::move(contactId))
    , _services(std::move(services))
{
    // Edited on its form (or elsewhere), or a list it belongs to changed:
    // read again. Once deleted, the page that deleted it closes it.
    ChangeFeed::current().subscribe(
        this, { ChangeKind::contact, ChangeKind::contactList }, [this](const ChangeBatch& batch) {
            if (batch.has(ChangeKind::contactList)
                || (batch.touches(ChangeKind::contact, _contactId)
                    && !batch.deleted(ChangeKind::contact, _contactId)))
                load();
        });
}

void ContactDetailViewModel::load()
{
    runDetached(doLoad());
}

QCoro::Task<> ContactDetailViewModel::doLoad()
{
    const ContactService service = _services.contacts();
    const QString id = _contactId;
    QCoro::Task<Contact> task = service.getContact(id);
    const Loadable<Contact>::Describe describe = contactsFailureText;
    const Loadable<Contact>::Changed changed = changedCallback();
    co_await _state.contact.run(this, std::move(task), describe, changed);
}

void ContactDetailViewModel::edit()
{
    runDetached(doEdit());
}

QCoro::Task<> ContactDetailViewModel::doEdit()
{
    // A save there reaches this page through the change feed.
    const QString location = contactLocation(_contactId) + QStringLiteral("/edit");
    co_await _services.open(location);
}

void ContactDetailViewModel::confirmDelete()
{
    runDetached(doDelete());
}

QCoro::Task<> ContactDetailViewModel::doDelete()
{
    QPointer<ContactDetailViewModel> self(this);
    const ContactService service = _services.contacts();
    const QString id = _contactId;
    const std::function<QCoro::Task<>()> remove
        = [service, id]() -> QCoro::Task<> { co_await service.deleteContact(id); };
    const bool deleted
        = co_await deleteAfterAsking(this, _services.presenter, QStringLiteral("Delete Contact?"), remove);
    if (!self || !deleted)
        co_return;
    const FeaturePresenter presenter = _services.presenter;
    ChangeFeed::current().publish(ChangeKind::contact, id, ChangeWhat::deleted, this);
    _services.leave(std::any(), QStringLiteral("/contacts"));
    presenter.success(QStringLiteral("Contact deleted"));
}

void ContactDetailViewModel::removeFromList(const QString& listId, const QString& listName)
{
    runDetached(doRemove(listId, listName));
}

QCoro::Task<> ContactDetailViewModel::doRemove(QString listId, QString listName)
{
    QPointer<ContactDetailViewModel> self(this);
    const QString who
        = _state.contact.value() ? _state.contact.value()->name : QStringLiteral("this contact");
    FeaturePresenter::Confirm question;
    question.title = QStringLiteral("Remove from List");
    question.body
        = QStringLiteral("Remove ") + who + QStringLiteral(" from \"") + listName + QStringLiteral("\"?");
    question.confirmLabel = QStringLiteral("Remove");
    question.destructive = true;
    const std::optional<bool> answer = co_await _services.presenter.ask(question);
    if (!self || answer != true)
        co_return;
    std::exception_ptr failure;
    try {
        const ContactListService service = _services.lists();
        const QString contactId = _contactId;
        const std::function<QCoro::Task<>()> action = [service, listId, contactId]() -> QCoro::Task<> {
            co_await service.removeContactFromList(listId, contactId);
        };
        const QString message = QStringLiteral("Removing from list...");
        co_await _services.loading(message, action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        _services.presenter.error(
            QStringLiteral("Failed to remove from list"), friendlyErrorMessage(failure));
        co_return;
    }
    ChangeFeed::current().publish(ChangeKind::contactList, listId, ChangeWhat::updated, this);
    _services.presenter.success(QStringLiteral("Removed from \"") + listName + QStringLiteral("\""));
    load();
}

QCoro::Task<std::optional<QList<ContactList>>> ContactDetailViewModel::listsForSheet()
{
    QPointer<ContactDetailViewModel> self(this);
    auto fetched = std::make_shared<QList<ContactList>>();
    std::exception_ptr failure;
    try {
        const ContactListService service = _services.lists();
        const std::function<QCoro::Task<>()> action = [service, fetched]() -> QCoro::Task<> {
            const PaginationParams params { 1, 100 };
            const PaginatedResponse<ContactList> page = co_await service.getCombinedContactLists(params);
            *fetched = page.items;
        };
        const QString message = QStringLiteral("Loading lists...");
        co_await _services.loading(message, action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    if (failure) {
        _services.presenter.error(
            QStringLiteral("Failed to load contact lists"), friendlyErrorMessage(failure));
        co_return std::nullopt;
    }
    if (fetched->isEmpty()) {
        _services.presenter.info(
            QStringLiteral("No contact lists available"), QStringLiteral("Create a list first."));
        co_return std::nullopt;
    }
    co_return *fetched;
}

QCoro::Task<> ContactDetailViewModel::addToLists(QList<ContactList> lists)
{
    if (lists.isEmpty())
        co_return;
    QPointer<ContactDetailViewModel> self(this);
    const ContactListService service = _services.lists();
    const QString contactId = _contactId;
    std::exception_ptr failure;
    // One list after another, as written; the first failure stops the run.
    for (const ContactList& list : lists) {
        try {
            const QString listId = list.id;
            co_await service.addContactToList(listId, contactId);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure)
            break;
    }
    if (failure) {
        _services.presenter.error(QStringLiteral("Failed to add to lists"), friendlyErrorMessage(failure));
        co_return;
    }
    for (const ContactList& list : lists)
        ChangeFeed::current().publish(ChangeKind::contactList, list.id, ChangeWhat::updated, this);
    const qsizetype n = lists.size();
    _services.presenter.success(QStringLiteral("Added to ") + QString::number(n) + QStringLiteral(" list")
        + (n == 1 ? QString() : QStringLiteral("s")));
    load();
}

Json ContactDetailViewModel::serialize(const Contact& contact)
{
    Json envelope = Json::object();
    envelope["id"] = json::toStd(contact.id);
    envelope["name"] = json::toStd(contact.name);
    envelope["type"] = json::toStd(toWire(contact.type));
    const auto optional = [&envelope](const char* key, const std::optional<QString>& value) {
        if (value && !value->trimmed().isEmpty())
            envelope[key] = json::toStd(*value);
    };
    optional("email", contact.email);
    optional("phone", contact.phone);
    optional("organization", contact.organization);
    if (!contact.tags.isEmpty()) {
        Json tags = Json::array();
        for (const QString& tag : contact.tags)
            tags.push_back(json::toStd(tag));
        envelope["tags"] = std::move(tags);
    }
    return envelope;
}
