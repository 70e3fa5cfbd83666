#include "features/business/business_page_wording.h"

#include "data/business/business_wording.h"

#include <algorithm>
#include <cmath>

namespace {

QString wholeNumber(double value)
{
    return QString::number(static_cast<qint64>(std::round(value))); // halves away from zero
}

} // namespace

namespace bookings_view {

bool isEmpty(const State& state)
{
    return state.data().source == BookingsSource::notConnected;
}

QList<BusinessTile> tiles(const BookingsData& data)
{
    QList<BusinessTile> out;
    for (const BookingStat& stat : data.stats) {
        BusinessTile tile { stat.value, stat.label, std::nullopt, stat.value == QLatin1String("--"),
            stat.delta };
        out.append(tile);
    }
    return out;
}

QString fixtureExplanation(const std::optional<QString>& persona)
{
    const QString phrase = persona == QLatin1String("salon") ? QStringLiteral("a salon")
        : persona == QLatin1String("restaurant")             ? QStringLiteral("a restaurant")
                                                             : QStringLiteral("a sample business");
    return QStringLiteral("The figures above show what this widget looks like for ") + phrase
        + QStringLiteral(
            ". There is no day book behind them yet \u2014 connect your booking system and I will "
            "fill this page with your own.");
}

DayRow dayRow(const BookingDay& day)
{
    DayRow row;
    row.day = business::dayLabel(day.date);
    row.kept = QString::number(day.appointmentsCompleted);
    row.walkIns = QString::number(day.walkIns);
    row.noShows = QString::number(day.noShows);
    if (day.cancellations >= 1)
        row.noShows += QStringLiteral(" (+") + QString::number(day.cancellations) + QLatin1Char(')');
    row.noShowsWarm = day.noShows >= 6;
    row.avgTicket = QLatin1Char('$') + wholeNumber(day.avgTicket);
    row.full = wholeNumber(day.utilizationPct) + QLatin1Char('%');
    row.fullTone = day.utilizationPct >= 95 ? Tone::warning
        : day.utilizationPct >= 60          ? Tone::success
                                            : Tone::neutral;
    return row;
}

QList<BookingDay> daysNewestFirst(const BookingsData& data)
{
    QList<BookingDay> days = data.days;
    std::reverse(days.begin(), days.end());
    return days;
}

} // namespace bookings_view

namespace customers_view {

bool isEmpty(const State& state)
{
    return state.data().trueCount == 0;
}

QList<BusinessTile> tiles(const CustomerCounts& counts)
{
    auto tile = [](qint64 count, const char* label, Tone tone) {
        return BusinessTile { QString::number(count), QLatin1String(label), tone, count == 0, std::nullopt };
    };
    return { tile(counts.active, "Active", Tone::success), tile(counts.oneTime, "One-time", Tone::neutral),
        tile(counts.renewal, "Coming up for renewal", Tone::warning),
        tile(counts.inactive, "Inactive", Tone::neutral) };
}

QString bucketLabel(std::optional<CustomerBucket> bucket, const CustomerCounts& counts)
{
    auto counted = [](const char* label, qint64 n) -> QString {
        return QLatin1String(label) + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    };
    if (!bucket)
        return QStringLiteral("Everyone");
    switch (*bucket) {
    case CustomerBucket::renewal:
        return counted("Coming up for renewal", counts.renewal);
    case CustomerBucket::atRisk:
        return counted("At risk of churning", counts.atRisk);
    case CustomerBucket::active:
        return counted("Active", counts.active);
    case CustomerBucket::oneTime:
        return counted("One-time", counts.oneTime);
    case CustomerBucket::inactive:
        return counted("Inactive", counts.inactive);
    }
    return {};
}

QList<BusinessFilterOption> bucketOptions(
    std::optional<CustomerBucket> selected, const CustomerCounts& counts)
{
    const QList<std::optional<CustomerBucket>> order { std::nullopt, CustomerBucket::renewal,
        CustomerBucket::atRisk, CustomerBucket::active, CustomerBucket::oneTime, CustomerBucket::inactive };
    QList<BusinessFilterOption> out;
    for (const std::optional<CustomerBucket>& bucket : order) {
        out.append({ customerBucketParam(bucket).value_or(QStringLiteral("all")), bucketLabel(bucket, counts),
            bucket == selected });
    }
    return out;
}

QString filteredEmptyLine(std::optional<CustomerBucket> bucket, const CustomerCounts& counts)
{
    if (!bucket)
        return QStringLiteral("Nobody to show right now.");
    QString label = bucketLabel(bucket, counts);
    label = label.left(label.indexOf(QStringLiteral(" ("))).toLower();
    return QStringLiteral("Nobody is ") + label + QStringLiteral(" right now.");
}

std::optional<QString> windowFootnote(const CustomersData& data)
{
    if (data.trueCount <= data.scanned)
        return std::nullopt;
    return QStringLiteral("Counts cover your ") + QString::number(data.scanned)
        + QStringLiteral(" most recent customers of ") + QString::number(data.trueCount) + QLatin1Char('.');
}

QString renewalLabel(qint64 daysToRenewal)
{
    if (daysToRenewal <= 0)
        return QStringLiteral("Renewal overdue");
    if (daysToRenewal == 1)
        return QStringLiteral("Renews tomorrow");
    return QStringLiteral("Renews in ") + QString::number(daysToRenewal) + QStringLiteral(" days");
}

Row row(const CustomerRow& customer)
{
    Row r;
    r.name = customer.name;
    r.atRisk = customer.churnRisk == CustomerChurnRisk::high;
    if (r.atRisk)
        r.tone = Tone::critical;
    else if (customer.daysToRenewal)
        r.tone = Tone::warning;
    else if (customer.status == CustomerStatus::active)
        r.tone = Tone::success;
    r.statusChip = customer.status == CustomerStatus::active ? QStringLiteral("Active")
        : customer.status == CustomerStatus::inactive        ? QStringLiteral("Inactive")
                                                             : QStringLiteral("One-time");
    QStringList parts;
    if (customer.organization && !customer.organization->trimmed().isEmpty())
        parts << customer.organization->trimmed();
    if (customer.daysToRenewal)
        parts << renewalLabel(*customer.daysToRenewal);
    if (customer.acvLabel)
        parts << *customer.acvLabel + QStringLiteral("/yr");
    if (customer.upcomingAmountLabel)
        parts << *customer.upcomingAmountLabel + QStringLiteral(" unpaid");
    r.secondLine = parts.join(QStringLiteral(" \u00B7 "));
    return r;
}

} // namespace customers_view

namespace invoices_view {

bool isEmpty(const State& state)
{
    return state.data().rows.isEmpty() && !state.filter;
}

QList<BusinessTile> tiles(const InvoicesData& data)
{
    const InvoiceTotals& t = data.totals;
    const QString overdueLabel = t.overdueCount <= 0
        ? QStringLiteral("Overdue")
        : QStringLiteral("Overdue \u00B7 ") + QString::number(t.overdueCount)
            + (t.overdueCount == 1 ? QStringLiteral(" invoice") : QStringLiteral(" invoices"));
    return { { t.labels.invoiced, QStringLiteral("Invoiced this month"), Tone::info, false, std::nullopt },
        { t.labels.realized, QStringLiteral("Realized this month"), Tone::success, false, std::nullopt },
        { t.labels.due, QStringLiteral("Due next 30d"), Tone::neutral, false, std::nullopt },
        { t.labels.overdue, overdueLabel, Tone::critical, false, std::nullopt } };
}

QString filterLabel(std::optional<InvoiceState> filter, const InvoicesData& data)
{
    if (!filter)
        return QStringLiteral("Everything");
    return *filter == InvoiceState::overdue
        ? QStringLiteral("Overdue (") + QString::number(data.overdue) + QLatin1Char(')')
        : QStringLiteral("Coming due (") + QString::number(data.upcoming) + QLatin1Char(')');
}

QList<BusinessFilterOption> filterOptions(std::optional<InvoiceState> selected, const InvoicesData& data)
{
    return { { QStringLiteral("all"), filterLabel(std::nullopt, data), !selected },
        { QStringLiteral("overdue"), filterLabel(InvoiceState::overdue, data),
            selected == InvoiceState::overdue },
        { QStringLiteral("upcoming"), filterLabel(InvoiceState::upcoming, data),
            selected == InvoiceState::upcoming } };
}

std::optional<InvoiceState> filterFrom(const QString& value)
{
    if (value == QLatin1String("overdue"))
        return InvoiceState::overdue;
    if (value == QLatin1String("upcoming"))
        return InvoiceState::upcoming;
    return std::nullopt;
}

QString filteredEmptyLine(std::optional<InvoiceState> filter)
{
    return filter == InvoiceState::overdue ? QStringLiteral("Nothing overdue right now.")
                                           : QStringLiteral("Nothing coming due right now.");
}

Row row(const InvoiceRow& invoice, const QDate& today)
{
    Row r;
    r.customerName = invoice.customerName;
    r.amount = invoice.amountLabel;
    r.overdue = invoice.state == InvoiceState::overdue;
    if (r.overdue) {
        r.chip = invoice.daysOverdue == 0
            ? QStringLiteral("Overdue")
            : QString::number(invoice.daysOverdue) + QStringLiteral("d overdue");
    }
    const QString provider = invoiceProviderName(invoice.provider);
    QStringList parts;
    if (invoice.number && !invoice.number->trimmed().isEmpty())
        parts << invoice.number->trimmed();
    if (!provider.isEmpty())
        parts << provider;
    if (invoice.dueAt)
        parts << (r.overdue ? QStringLiteral("was due ") : QStringLiteral("due "))
                + business::dueDayLabel(*invoice.dueAt, today);
    r.meta = parts.join(QStringLiteral(" \u00B7 "));
    if (invoice.providerUrl)
        r.openLabel = QStringLiteral("Open in ") + provider;
    return r;
}

} // namespace invoices_view

namespace cash_view {

bool isEmpty(const State& state)
{
    return !state.data().anyKnown && !state.data().hasHistory();
}

QList<BusinessTile> tiles(const CashPositionData& data)
{
    const CashLevels& l = data.levels;
    auto tile = [&data](std::optional<double> value, const char* label, Tone tone) {
        return BusinessTile { business::moneyLabel(value, data.currency), QLatin1String(label), tone, !value,
            std::nullopt };
    };
    Tone receivables = Tone::neutral;
    if (l.receivables && l.balance && l.payables)
        receivables = *l.receivables > *l.balance + *l.payables ? Tone::warning : Tone::success;
    const Tone net = !l.net ? Tone::neutral : *l.net >= 0 ? Tone::success : Tone::warning;
    return { tile(l.balance, "Cash on hand", Tone::info), tile(l.receivables, "Receivables", receivables),
        tile(l.payables, "Payables", Tone::neutral), tile(l.net, "Net position", net) };
}

QString staleExplanation(const CashPositionData& data)
{
    if (const std::optional<QString> day = data.latestReadingDay()) {
        return QStringLiteral("The figures above are blank because the last reading I have is from ")
            + business::dayLabel(*day)
            + QStringLiteral(". The history below is real \u2014 it just stops there.");
    }
    return QStringLiteral("The figures above are blank because there is no recent reading. The history below "
                          "is what I last saw.");
}

std::optional<SeriesCard> seriesCard(
    const QString& title, const QList<CashDayPoint>& points, Tone tone, const QString& currency)
{
    if (points.isEmpty())
        return std::nullopt;
    SeriesCard card;
    card.title = title;
    card.tone = tone;
    card.latest = business::moneyLabel(points.last().value, currency);
    if (points.size() == 1) {
        card.range = QStringLiteral("One reading, on ") + business::dayLabel(points.first().day);
        return card;
    }
    const double change = points.last().value - points.first().value;
    const QString magnitude = business::moneyLabel(std::fabs(change), currency);
    card.range = business::dayLabel(points.first().day) + QStringLiteral(" to ")
        + business::dayLabel(points.last().day) + QStringLiteral(" \u00B7 ")
        + (change >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + magnitude;
    for (const CashDayPoint& point : points)
        card.chart.append(point.value);
    return card;
}

} // namespace cash_view
