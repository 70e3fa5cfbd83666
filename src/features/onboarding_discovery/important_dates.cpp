#include "features/onboarding_discovery/important_dates.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

DateProposal DateProposal::fromJson(const Json& object, QDate today)
{
    const json::Reader reader(object);
    DateProposal proposal;
    proposal.id = reader.string("id");
    proposal.title = reader.string("title");
    proposal.date = today;
    if (const std::optional<QString> date = reader.optString("date")) {
        QDate day = QDate::fromString(*date, Qt::ISODate);
        if (!day.isValid())
            day = QDateTime::fromString(*date, Qt::ISODateWithMs).date();
        if (!day.isValid())
            day = QDateTime::fromString(*date, Qt::ISODate).date();
        if (day.isValid())
            proposal.date = day;
    }
    proposal.category = reader.string("category");
    proposal.recurrence = reader.string("recurrence");
    proposal.priority = reader.string("priority");
    if (const std::optional<QString> notes = reader.optString("notes"); notes && !notes->trimmed().isEmpty())
        proposal.notes = notes->trimmed();
    return proposal;
}

namespace important_dates {
QString wireValue(DateRecurrence recurrence)
{
    switch (recurrence) {
    case DateRecurrence::oneTime:
        return QStringLiteral("one-time");
    case DateRecurrence::annual:
        break;
    case DateRecurrence::monthly:
        return QStringLiteral("monthly");
    case DateRecurrence::quarterly:
        return QStringLiteral("quarterly");
    }
    return QStringLiteral("annual");
}

QString label(DateRecurrence recurrence)
{
    switch (recurrence) {
    case DateRecurrence::oneTime:
        return QStringLiteral("One time");
    case DateRecurrence::annual:
        break;
    case DateRecurrence::monthly:
        return QStringLiteral("Every month");
    case DateRecurrence::quarterly:
        return QStringLiteral("Every quarter");
    }
    return QStringLiteral("Every year");
}

const QList<DateRecurrence>& recurrences()
{
    static const QList<DateRecurrence> all { DateRecurrence::oneTime, DateRecurrence::annual,
        DateRecurrence::monthly, DateRecurrence::quarterly };
    return all;
}

QString recurrenceLine(const QString& wire)
{
    if (wire == u"annual")
        return QStringLiteral("repeats yearly");
    if (wire == u"monthly")
        return QStringLiteral("repeats monthly");
    if (wire == u"quarterly")
        return QStringLiteral("repeats quarterly");
    if (wire == u"one-time")
        return QStringLiteral("one-time");
    return wire;
}

QString categoryLabel(const QString& category)
{
    if (category == u"formation")
        return QStringLiteral("Company milestone");
    return category.left(1).toUpper() + category.mid(1);
}

QString dateText(QDate date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("d MMM yyyy"));
}

QString detailLine(const DateProposal& proposal)
{
    QStringList parts;
    if (!proposal.category.isEmpty())
        parts << categoryLabel(proposal.category);
    if (!proposal.recurrence.isEmpty())
        parts << recurrenceLine(proposal.recurrence);
    return parts.join(QStringLiteral(" · "));
}

int rank(const QString& priority)
{
    if (priority == u"urgent")
        return 3;
    if (priority == u"high")
        return 2;
    if (priority == u"medium")
        return 1;
    return 0;
}
} // namespace important_dates

QList<DateProposal> ImportantDatesModel::proposalsFrom(const Json& config, QDate today)
{
    QList<DateProposal> proposals;
    if (!config.is_object())
        return proposals;
    for (const Json& element : json::Reader(config).objectList("importantDateProposals"))
        proposals << DateProposal::fromJson(element, today);
    return proposals;
}

void ImportantDatesModel::reset(QList<DateProposal> proposals)
{
    std::stable_sort(proposals.begin(), proposals.end(), [](const DateProposal& a, const DateProposal& b) {
        return important_dates::rank(a.priority) > important_dates::rank(b.priority);
    });
    _proposals = std::move(proposals);
    _selected.clear();
    for (const DateProposal& proposal : _proposals)
        _selected.insert(proposal.id);
}

void ImportantDatesModel::toggle(const QString& id)
{
    _selected.toggle(id);
}

bool ImportantDatesModel::add(
    const QString& title, std::optional<QDate> date, DateRecurrence recurrence, const QString& note)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty() || !date || !date->isValid())
        return false;
    CustomDate custom;
    custom.id = QStringLiteral("custom-%1").arg(_nextCustom++);
    custom.title = trimmed;
    custom.date = *date;
    custom.recurrence = recurrence;
    if (!note.trimmed().isEmpty())
        custom.notes = note.trimmed();
    _custom << custom;
    return true;
}

void ImportantDatesModel::remove(const QString& id)
{
    _custom.removeIf([&](const CustomDate& custom) { return custom.id == id; });
}

Json ImportantDatesModel::confirmOutputs() const
{
    QStringList ids;
    for (const DateProposal& proposal : _proposals)
        ids << proposal.id;
    const OrderedIdSet<QString>::Split split = _selected.split(ids);
    Json confirmed = Json::array();
    for (const QString& id : split.confirmed)
        confirmed.push_back(json::toStd(id));
    Json deselected = Json::array();
    for (const QString& id : split.deselected)
        deselected.push_back(json::toStd(id));
    Json added = Json::array();
    for (const CustomDate& custom : _custom) {
        Json entry { { "title", json::toStd(custom.title) },
            { "date", json::toStd(custom.date.toString(Qt::ISODate)) },
            { "recurrence", json::toStd(important_dates::wireValue(custom.recurrence)) } };
        if (custom.notes)
            entry["notes"] = json::toStd(*custom.notes);
        added.push_back(entry);
    }
    return Json { { "confirmed", confirmed }, { "deselected", deselected }, { "added", added } };
}
