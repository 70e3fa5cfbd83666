#pragma once

#include "base/json.h"
#include "ui/onboarding/ordered_id_set.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// How a date the leader adds repeats (annual unless picked otherwise).
enum class DateRecurrence { oneTime, annual, monthly, quarterly };

// A date the assistant proposes to remind the leader of. Strict: a present
// key of the wrong kind throws json::TypeError.
struct DateProposal {
    QString id;
    QString title;
    QDate date; // today when missing or unreadable
    QString category; // "formation": a company milestone
    QString recurrence; // the wire text
    QString priority; // "urgent", "high", "medium" are ranked
    std::optional<QString> notes; // trimmed; none when empty

    static DateProposal fromJson(const Json& object, QDate today);
};

// A date the leader added.
struct CustomDate {
    QString id; // "custom-<n>"
    QString title;
    QDate date;
    DateRecurrence recurrence = DateRecurrence::annual;
    std::optional<QString> notes;
};

namespace important_dates {
QString wireValue(DateRecurrence recurrence);
QString label(DateRecurrence recurrence); // "Every year", ...
const QList<DateRecurrence>& recurrences(); // member order
// "repeats yearly", "repeats monthly", "repeats quarterly", "one-time", or
// the value as it is.
QString recurrenceLine(const QString& wire);
// "formation" reads "Company milestone"; else the first letter upper-cased.
QString categoryLabel(const QString& category);
// "5 Mar 2026".
QString dateText(QDate date);
// The proposal card's line of category and repeat, joined by " · ".
QString detailLine(const DateProposal& proposal);
// urgent 3, high 2, medium 1, else 0 (exact, case-sensitive).
int rank(const QString& priority);
inline const QString defaultTitle = QStringLiteral("Important dates we'll track for you");
inline const QString missingFields = QStringLiteral("Add a title and pick a date first.");
} // namespace important_dates

// The important-dates step's choices: the proposals by priority (equal
// ranks in server order), all ticked at first, and the leader's own dates.
class ImportantDatesModel {
public:
    // The object elements of "importantDateProposals" (missing: none; not a
    // list: throws).
    static QList<DateProposal> proposalsFrom(const Json& config, QDate today);

    void reset(QList<DateProposal> proposals);

    const QList<DateProposal>& proposals() const { return _proposals; }
    const QList<CustomDate>& customDates() const { return _custom; }
    bool isTicked(const QString& id) const { return _selected.contains(id); }
    bool isEmpty() const { return _proposals.isEmpty() && _custom.isEmpty(); }

    void toggle(const QString& id);
    // Adds a date; false (nothing added) without a title or a day.
    bool add(const QString& title, std::optional<QDate> date, DateRecurrence recurrence, const QString& note);
    void remove(const QString& id);

    // {"confirmed": tick order, "deselected": display order, "added": [...]}.
    Json confirmOutputs() const;

private:
    QList<DateProposal> _proposals;
    OrderedIdSet<QString> _selected;
    QList<CustomDate> _custom;
    int _nextCustom = 0;
};
