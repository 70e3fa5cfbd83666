#pragma once

#include "data/contacts/contact_records.h"
#include "features/contacts/contacts_services.h"
#include "ui/kit/kit_icons.h"

#include <QDate>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

// The address book's widgets the pages are made of. Texts of the server
// (names, descriptions, tags, labels) show as plain text.
namespace contacts_widgets {

// A placeholder row shaped like a table row.
QWidget* skeletonRow(bool shaded);
// The trailing column: the visibility icon and the open-row chevron.
QWidget* trailingIcons(KitIcon visibility, bool muted = false);

struct Choice {
    KitIcon icon;
    QString title;
    QString line; // under the title; may be empty
};
// A sheet of choices; `choose` gets the index.
QWidget* choiceSheet(const QString& title, const QList<Choice>& choices, std::function<void(int)> choose);

QWidget* detailSkeleton();

struct DetailActions {
    std::function<void()> addToLists;
    std::function<void(const QString& listId, const QString& listName)> removeFromList;
};
// The cards of a contact's page, in order.
QList<QWidget*> detailCards(const Contact& contact, const QDate& today, const DetailActions& actions);

// The "Add to Lists" sheet: the lists with checks (those the contact is in
// marked " - Already added"); `done` gets the ticked lists it is not in yet.
QWidget* addToListsSheet(const QList<ContactList>& lists, const QStringList& already,
    std::function<void(QList<ContactList>)> done);
// The label of that sheet's button: "Add " or "Add (N)".
QString addToListsLabel(int newLists);

// One special day of the form, with its remove button.
QWidget* specialDayCard(const SpecialDay& day, std::function<void()> remove);
// The "Add Special Day" sheet.
QWidget* addSpecialDaySheet(const QDate& today, QPointer<QWidget> host, std::function<void(SpecialDay)> save);

// The header of a list's page.
QWidget* listHeader(const ContactList& list);

// The add-members picker; `done` gets the chosen ids (empty from Cancel).
QWidget* memberPicker(const ContactsServices& services, std::function<void(QStringList)> done);

} // namespace contacts_widgets
