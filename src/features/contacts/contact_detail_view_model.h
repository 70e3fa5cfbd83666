#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"

#include <QColor>

#include <optional>

struct ContactDetailState {
    // The contact of the last load that gave one; a failed reload keeps it.
    Loadable<Contact> contact;
};

// What a contact's page shows of its parts, worked out without widgets.
namespace contact_detail {

struct InfoRow {
    enum class Kind { email, phone, whatsapp, organization, title };
    Kind kind;
    QString label;
    QString value;
    QColor colour;
};
// The contact info card's rows in order; none: no card.
QList<InfoRow> infoRows(const Contact& contact);
// "street, city, state, postalCode, country", the present non-empty parts.
QString addressLine(const Json& address);

struct SocialNetwork {
    QString glyphKey; // a provider icon key, or empty (the generic symbol)
    std::optional<QColor> colour; // none: the theme's secondary text colour
};
// The glyph and colour of a social profile by its label.
SocialNetwork socialNetwork(const QString& label);

struct CountdownBadge {
    QString text; // "Today!", "Tomorrow", "In 12 days"
    bool soon = false; // up to 7 days: amber on faint red; else green
};
// The badge of a special day seen on `today`; none beyond 30 days.
std::optional<CountdownBadge> countdownBadge(const SpecialDay& day, const QDate& today);
QColor specialDayColour(SpecialDayType type);

} // namespace contact_detail

// "/contacts/:id": one contact with its actions (edit, add to lists,
// delete, take off one list).
class ContactDetailViewModel : public StateViewModel<ContactDetailState> {
    Q_OBJECT
public:
    ContactDetailViewModel(QString contactId, ContactsServices services, QObject* parent = nullptr);

    const QString& contactId() const { return _contactId; }
    QDate today() const { return _services.currentDate(); }
    // The top bar's actions exist while a contact is held and nothing loads.
    bool showsActions() const { return _state.contact.hasValue() && _state.contact.isSettled(); }

    void load();
    void edit();
    void confirmDelete();
    void removeFromList(const QString& listId, const QString& listName);

    // The add-to-lists flow's steps (the page shows the sheet between them):
    // page 1 of 100 of every list, behind "Loading lists..."; none after a
    // failure (its toast shown) or when there are none ("No contact lists
    // available").
    QCoro::Task<std::optional<QList<ContactList>>> listsForSheet();
    // Adds the contact to each list in turn; the first failure stops.
    QCoro::Task<> addToLists(QList<ContactList> lists);

    static Json serialize(const Contact& contact);

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doEdit();
    QCoro::Task<> doDelete();
    QCoro::Task<> doRemove(QString listId, QString listName);

    QString _contactId;
    ContactsServices _services;
};
