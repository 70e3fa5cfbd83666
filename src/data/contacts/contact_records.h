#pragma once

#include "base/json.h"
#include "net/wire_enums.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Who may see a contact or a list.
enum class ContactType { PUBLIC, PRIVATE };
enum class ContactListType { PUBLIC, PRIVATE };

QString toWire(ContactType type); // "PUBLIC", "PRIVATE"
QString toWire(ContactListType type);
// Exact, case-sensitive match of the member name; anything else (and null)
// is PUBLIC, so "private" reads as PUBLIC.
ContactType contactTypeFromWire(const std::optional<QString>& text);
// Matched without regard to case; anything else (and null) is PRIVATE.
ContactListType contactListTypeFromWire(const std::optional<QString>& text);

enum class SpecialDayType { BIRTHDAY, WORK_ANNIVERSARY, WEDDING_ANNIVERSARY, OTHER };

// "Birthday", "Work Anniversary", "Wedding Anniversary", "Other".
QString specialDayTypeLabel(SpecialDayType type);
// The label lower-cased and trimmed against the three named types; any
// other label, the empty one included, is OTHER.
SpecialDayType specialDayTypeFromLabel(const QString& label);
const QList<SpecialDayType>& allSpecialDayTypes();

// A dated occasion of a contact. On the wire {"label": ..., "date":
// "yyyy-MM-dd"}; the date is a calendar date, written zero-padded.
struct SpecialDay {
    SpecialDayType type = SpecialDayType::BIRTHDAY;
    std::optional<QString> customLabel; // only for OTHER, never empty when set
    QDate date;

    // "label" (text or null) and "date" (ISO-8601 text, required); an "id"
    // must be text and is dropped. Throws json::TypeError / FormatError.
    static SpecialDay fromJson(const Json& json);
    Json toJson() const;
    // The custom label of an OTHER day that has one, else the type's label.
    QString displayName() const;

    friend bool operator==(const SpecialDay&, const SpecialDay&) = default;
};

// "yyyy-MM-dd" with the year padded to four digits (0987-03-05).
QString specialDayDateText(const QDate& date);
// Whole days from `today` to the next occurrence of the day's month and day
// (this year when today or later, else next year); 29 February falls on
// 1 March in years without it.
int daysUntilNext(const QDate& day, const QDate& today);

// A list as seen from one of its contacts.
struct ContactListInfo {
    QString id;
    QString name;

    static ContactListInfo fromJson(const Json& json); // id and name required
    friend bool operator==(const ContactListInfo&, const ContactListInfo&) = default;
};

// One person of the address book.
struct Contact {
    QString id;
    std::optional<QString> ownerId;
    std::optional<QString> createdBy;
    ContactType type = ContactType::PUBLIC;
    QString name;
    QString description;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> whatsappCc;
    std::optional<QString> whatsapp;
    std::optional<QString> organization;
    std::optional<QString> title;
    QStringList tags;
    std::optional<Json> metadata; // an object
    RecordStatus recordStatus = RecordStatus::active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QList<ContactListInfo> lists;
    QList<SpecialDay> specialDays;

    // Strict: "id" and "name" must be text; a value of the wrong kind throws
    // json::TypeError, a malformed date FormatError.
    static Contact fromJson(const Json& json);
    // Every key but "lists", in record order, nulls written.
    Json toJson() const;

    // The entries kept in the metadata under these keys (each must be an
    // object; anything else throws json::TypeError); empty when missing.
    QList<Json> addresses() const;
    QList<Json> additionalPhones() const;
    QList<Json> additionalEmails() const;
    QList<Json> websites() const;
    QList<Json> socialProfiles() const;

    // Country code, a blank and the number; the number alone without a
    // code; nothing without a number.
    std::optional<QString> fullWhatsapp() const;
    // "Title at Organization", the title alone, the organization, or empty.
    QString displayTitle() const;
    // The e-mail and the phone that are not empty, joined by " • ".
    QString contactInfo() const;

    friend bool operator==(const Contact&, const Contact&) = default;
};

// A named group of contacts.
struct ContactList {
    QString id;
    std::optional<QString> ownerId;
    std::optional<QString> createdBy;
    ContactListType type = ContactListType::PRIVATE;
    QString name;
    std::optional<QString> description;
    QStringList tags;
    std::optional<Json> metadata;
    qint64 memberCount = 0;
    RecordStatus recordStatus = RecordStatus::active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Reads the "data" member instead when it is an object. "id" and
    // "name" default to the empty text; a value of the wrong kind throws.
    static ContactList fromJson(const Json& json);
    Json toJson() const;
    // "No contacts", "1 contact", "12 contacts".
    QString memberCountText() const;

    friend bool operator==(const ContactList&, const ContactList&) = default;
};

// One contact's membership in a list.
struct ContactListMember {
    QString id;
    QString contactListId;
    QString contactId;
    std::optional<Contact> contact;
    std::optional<QDateTime> addedAt;
    std::optional<QString> addedBy;

    static ContactListMember fromJson(const Json& json);
    Json toJson() const;
    // The embedded contact's id, else contactId.
    QString effectiveContactId() const;
    // The embedded contact's name, else contactId.
    QString displayName() const;

    friend bool operator==(const ContactListMember&, const ContactListMember&) = default;
};

// The texts as a JSON array of strings, in their order.
Json contactTextArray(const QStringList& texts);

namespace contact_text {
// The upper-cased first character, "?" for an empty (or blank) name.
QString firstInitial(const QString& name);
// The first letters of the first and last words of the trimmed name (one
// for a one-word name), upper-cased; empty for a blank name.
QString headerInitials(const QString& name);
// Splits at every ",", trims the pieces and drops the empty ones.
QStringList splitTags(const QString& text);
// One "@" with text before it, a dot with text on both sides after it, and
// no "@" in any part: "^[^@]+@[^@]+\.[^@]+$" over the whole text.
bool isValidEmail(const QString& email);
} // namespace contact_text
