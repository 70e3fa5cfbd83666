#pragma once

#include "base/tone.h"
#include "data/business/business_records.h"
#include "features/business/business_page_model.h"

#include <QList>
#include <QString>

#include <optional>

// What the bookings, customers, invoices and cash position pages show, as
// plain values the pages lay out (tested without widgets).

// A headline figure. `tone` none: the primary text colour; `dim`: the
// tertiary colour whatever the tone (no figure, or zero).
struct BusinessTile {
    QString value;
    QString label;
    std::optional<Tone> tone;
    bool dim = false;
    std::optional<QString> delta; // a short line under the label
};

// One choice of a page's filter.
struct BusinessFilterOption {
    QString value;
    QString label;
    bool selected = false;
};

namespace bookings_view {
using State = BusinessPageState<BookingsData>;
// Whether the loaded bookings leave the page empty (no booking system
// connected).
bool isEmpty(const State& state);
QList<BusinessTile> tiles(const BookingsData& data);
// The sample notice's explanation for the sample business's kind.
QString fixtureExplanation(const std::optional<QString>& persona);
struct DayRow {
    QString day;
    QString kept;
    QString walkIns;
    QString noShows; // "6 (+2)" with cancellations
    bool noShowsWarm = false; // six or more
    QString avgTicket; // "$13"
    QString full; // "95%"
    Tone fullTone = Tone::neutral;
};
DayRow dayRow(const BookingDay& day);
// The days in the reverse of the order received.
QList<BookingDay> daysNewestFirst(const BookingsData& data);
} // namespace bookings_view

namespace customers_view {
using State = BusinessPageState<CustomersData, std::optional<CustomerBucket>>;
// Whether the loaded customers leave the page empty (a true count of 0).
bool isEmpty(const State& state);
QList<BusinessTile> tiles(const CustomerCounts& counts);
QString bucketLabel(std::optional<CustomerBucket> bucket, const CustomerCounts& counts);
QList<BusinessFilterOption> bucketOptions(
    std::optional<CustomerBucket> selected, const CustomerCounts& counts);
// The line shown when the selected bucket holds nobody.
QString filteredEmptyLine(std::optional<CustomerBucket> bucket, const CustomerCounts& counts);
// "Counts cover your 200 most recent customers of 500." when the window
// is smaller than the whole.
std::optional<QString> windowFootnote(const CustomersData& data);
struct Row {
    QString name;
    std::optional<Tone> tone;
    bool atRisk = false;
    QString statusChip;
    QString secondLine; // empty: none
};
Row row(const CustomerRow& customer);
QString renewalLabel(qint64 daysToRenewal);
} // namespace customers_view

namespace invoices_view {
using State = BusinessPageState<InvoicesData, std::optional<InvoiceState>>;
// Whether the loaded invoices leave the page empty (no rows and no filter
// chosen).
bool isEmpty(const State& state);
QList<BusinessTile> tiles(const InvoicesData& data);
QString filterLabel(std::optional<InvoiceState> filter, const InvoicesData& data);
QList<BusinessFilterOption> filterOptions(std::optional<InvoiceState> selected, const InvoicesData& data);
std::optional<InvoiceState> filterFrom(const QString& value);
QString filteredEmptyLine(std::optional<InvoiceState> filter);
struct Row {
    QString customerName;
    QString amount;
    bool overdue = false; // critical accent, amount in the critical red, the chip
    QString chip; // "12d overdue" or "Overdue"; empty: none
    QString meta;
    std::optional<QString> openLabel; // "Open in Razorpay" when a link exists
};
Row row(const InvoiceRow& invoice, const QDate& today);
} // namespace invoices_view

namespace cash_view {
using State = BusinessPageState<CashPositionData>;
// Whether the loaded position leaves the page empty (no level known and
// no history).
bool isEmpty(const State& state);
QList<BusinessTile> tiles(const CashPositionData& data);
QString staleExplanation(const CashPositionData& data);
struct SeriesCard {
    QString title;
    Tone tone = Tone::neutral;
    QString latest; // the last value as money
    QString range; // "1 Mar to 5 Mar · −₹20" or "One reading, on 7 Mar"
    QList<double> chart; // empty: no chart (one point)
};
// Nothing for an empty series.
std::optional<SeriesCard> seriesCard(
    const QString& title, const QList<CashDayPoint>& points, Tone tone, const QString& currency);
} // namespace cash_view
