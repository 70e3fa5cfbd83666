#include "data/business/business_records.h"

#include "base/debug_print.h"
#include "data/business/business_reading.h"
#include "net/dio_client.h"

#include <array>

namespace {

template<typename E, std::size_t N>
QString enumText(const char* type, E value, const std::array<const char*, N>& names)
{
    return QLatin1String(type) + QLatin1Char('.') + QLatin1String(names[static_cast<std::size_t>(value)]);
}

QList<CashDayPoint> series(const json::Reader& r, const char* key)
{
    const std::optional<Json> all = r.objectIfMap("series");
    if (!all)
        return {};
    const Json* entry = json::find(*all, key);
    if (!entry || !entry->is_array())
        return {};
    QList<CashDayPoint> points;
    for (const Json& item : *entry) {
        if (item.is_object())
            points.append(CashDayPoint::fromJson(item));
    }
    return points;
}

} // namespace

// --- Bookings.

QString textForm(BookingsSource source)
{
    return enumText("BookingsSource", source, std::array { "live", "fixture", "notConnected" });
}

BookingStat BookingStat::fromJson(const Json& object)
{
    const json::Reader r(object);
    BookingStat s;
    s.label = business::text(r, "label");
    s.value = business::text(r, "value", s.value);
    s.delta = r.optString("delta");
    return s;
}

BookingDay BookingDay::fromJson(const Json& object)
{
    const json::Reader r(object);
    BookingDay d;
    d.date = business::text(r, "date");
    d.appointmentsCompleted = r.truncatedInteger("appointmentsCompleted");
    d.walkIns = r.truncatedInteger("walkIns");
    d.noShows = r.truncatedInteger("noShows");
    d.cancellations = r.truncatedInteger("cancellations");
    d.avgTicket = r.number("avgTicket");
    d.utilizationPct = r.number("utilizationPct");
    return d;
}

BookingsData BookingsData::fromJson(const Json& object)
{
    const json::Reader r(object);
    BookingsData d;
    const QString source = business::text(r, "source");
    d.source = source == QLatin1String("live") ? BookingsSource::live
        : source == QLatin1String("fixture")   ? BookingsSource::fixture
                                               : BookingsSource::notConnected;
    d.fixturePersona = r.optString("fixturePersona");
    d.stats = business::list(r, "stats", &BookingStat::fromJson);
    d.days = business::list(r, "days", &BookingDay::fromJson);
    return d;
}

BookingsService::BookingsService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<BookingsData> BookingsService::loadBookings()
{
    const HttpResponse response = co_await _client->get(QStringLiteral("/dashboard/bookings"));
    if (!response.body().is_object())
        co_return BookingsData {};
    BookingsData data = BookingsData::fromJson(response.body());
    debugPrint(QStringLiteral("[BookingsService] source=")
        + business::text(json::Reader(response.body()), "source") + QStringLiteral(" days=")
        + QString::number(data.days.size()) + QStringLiteral(" stats=") + QString::number(data.stats.size()));
    co_return data;
}

// --- Customers.

namespace {

constexpr std::array<const char*, 5> bucketWires { "active", "one-time", "renewal", "inactive", "at-risk" };

} // namespace

QString textForm(CustomerStatus status)
{
    return enumText("CustomerStatus", status, std::array { "active", "oneTime", "inactive" });
}

QString textForm(CustomerChurnRisk risk)
{
    return enumText("CustomerChurnRisk", risk, std::array { "low", "medium", "high" });
}

QString textForm(CustomerBucket bucket)
{
    return enumText(
        "CustomerBucket", bucket, std::array { "active", "oneTime", "renewal", "inactive", "atRisk" });
}

std::optional<QString> customerBucketParam(std::optional<CustomerBucket> bucket)
{
    if (!bucket)
        return std::nullopt;
    return QLatin1String(bucketWires[static_cast<std::size_t>(*bucket)]);
}

std::optional<CustomerBucket> customerBucketFrom(const QString& wire)
{
    for (std::size_t i = 0; i < bucketWires.size(); ++i) {
        if (wire == QLatin1String(bucketWires[i]))
            return static_cast<CustomerBucket>(i);
    }
    return std::nullopt;
}

CustomerCounts CustomerCounts::fromJson(const Json& object)
{
    const json::Reader r(object);
    CustomerCounts c;
    c.active = r.truncatedInteger("active");
    c.oneTime = r.truncatedInteger("oneTime");
    c.renewal = r.truncatedInteger("renewal");
    c.inactive = r.truncatedInteger("inactive");
    c.atRisk = r.truncatedInteger("atRisk");
    return c;
}

CustomerRow CustomerRow::fromJson(const Json& object)
{
    const json::Reader r(object);
    CustomerRow c;
    c.id = business::text(r, "id");
    c.name = business::text(r, "name", c.name);
    const std::optional<QString> status = r.optString("status");
    c.status = status == QLatin1String("active") ? CustomerStatus::active
        : status == QLatin1String("inactive")    ? CustomerStatus::inactive
                                                 : CustomerStatus::oneTime;
    c.organization = r.optString("organization");
    c.daysToRenewal = r.optTruncatedInteger("daysToRenewal");
    c.acvLabel = r.optString("acvLabel");
    const std::optional<QString> risk = r.optString("churnRisk");
    if (risk == QLatin1String("low"))
        c.churnRisk = CustomerChurnRisk::low;
    else if (risk == QLatin1String("medium"))
        c.churnRisk = CustomerChurnRisk::medium;
    else if (risk == QLatin1String("high"))
        c.churnRisk = CustomerChurnRisk::high;
    c.upcomingAmountLabel = r.optString("upcomingAmountLabel");
    return c;
}

CustomersData CustomersData::fromJson(const Json& object)
{
    const json::Reader r(object);
    CustomersData d;
    d.rows = business::list(r, "rows", &CustomerRow::fromJson);
    if (const std::optional<Json> counts = r.objectIfMap("counts"))
        d.counts = CustomerCounts::fromJson(*counts);
    d.scanned = r.truncatedInteger("scanned");
    d.trueCount = r.truncatedInteger("trueCount");
    return d;
}

CustomersService::CustomersService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<CustomersData> CustomersService::loadCustomers(std::optional<CustomerBucket> bucket)
{
    RequestOptions options;
    if (const std::optional<QString> wire = customerBucketParam(bucket))
        options.query = { { QStringLiteral("bucket"), *wire } };
    const HttpResponse response = co_await _client->get(QStringLiteral("/dashboard/customers"), options);
    if (!response.body().is_object())
        co_return CustomersData {};
    CustomersData data = CustomersData::fromJson(response.body());
    debugPrint(QStringLiteral("[CustomersService] %1 row(s) of %2, active=%3 renewal=%4")
                   .arg(data.rows.size())
                   .arg(data.trueCount)
                   .arg(data.counts.active)
                   .arg(data.counts.renewal));
    co_return data;
}

// --- Invoices.

QString textForm(InvoiceState state)
{
    return enumText("InvoiceState", state, std::array { "overdue", "upcoming" });
}

InvoiceTotalLabels InvoiceTotalLabels::fromJson(const Json& object)
{
    const json::Reader r(object);
    InvoiceTotalLabels l;
    l.invoiced = business::text(r, "invoiced", l.invoiced);
    l.realized = business::text(r, "realized", l.realized);
    l.due = business::text(r, "due", l.due);
    l.overdue = business::text(r, "overdue", l.overdue);
    return l;
}

InvoiceTotals InvoiceTotals::fromJson(const Json& object)
{
    const json::Reader r(object);
    InvoiceTotals t;
    t.invoiced = r.number("invoiced");
    t.realized = r.number("realized");
    t.due = r.number("due");
    t.overdue = r.number("overdue");
    t.overdueCount = r.truncatedInteger("overdueCount");
    t.currency = business::text(r, "currency", t.currency);
    if (const std::optional<Json> labels = r.objectIfMap("labels"))
        t.labels = InvoiceTotalLabels::fromJson(*labels);
    return t;
}

InvoiceRow InvoiceRow::fromJson(const Json& object)
{
    const json::Reader r(object);
    InvoiceRow i;
    i.id = business::text(r, "id");
    i.customerName = business::text(r, "customerName", i.customerName);
    i.amount = r.optNumber("amount");
    i.amountLabel = business::text(r, "amountLabel");
    i.dueAt = business::date(r, "dueAt");
    i.state = business::text(r, "state") == QLatin1String("overdue") ? InvoiceState::overdue
                                                                     : InvoiceState::upcoming;
    i.daysOverdue = r.truncatedInteger("daysOverdue");
    i.provider = business::text(r, "provider");
    i.number = r.optString("number");
    i.providerUrl = r.optString("providerUrl");
    return i;
}

QString invoiceProviderName(const QString& provider)
{
    if (provider == QLatin1String("zoho_books"))
        return QStringLiteral("Zoho Books");
    if (provider == QLatin1String("razorpay"))
        return QStringLiteral("Razorpay");
    return provider;
}

InvoicesData InvoicesData::fromJson(const Json& object)
{
    const json::Reader r(object);
    InvoicesData d;
    if (const std::optional<Json> counts = r.objectIfMap("counts")) {
        const json::Reader c(*counts);
        d.overdue = c.truncatedInteger("overdue");
        d.upcoming = c.truncatedInteger("upcoming");
    }
    d.rows = business::list(r, "rows", &InvoiceRow::fromJson);
    if (const std::optional<Json> totals = r.objectIfMap("totals"))
        d.totals = InvoiceTotals::fromJson(*totals);
    d.storeCount = r.objectList("stores").size();
    return d;
}

InvoicesService::InvoicesService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<InvoicesData> InvoicesService::loadInvoices(std::optional<InvoiceState> state)
{
    RequestOptions options;
    if (state) {
        options.query = { { QStringLiteral("state"),
            *state == InvoiceState::overdue ? QStringLiteral("overdue") : QStringLiteral("upcoming") } };
    }
    const HttpResponse response = co_await _client->get(QStringLiteral("/dashboard/invoices"), options);
    if (!response.body().is_object())
        co_return InvoicesData {};
    InvoicesData data = InvoicesData::fromJson(response.body());
    debugPrint(QStringLiteral("[InvoicesService] %1 row(s), %2 overdue / %3 upcoming, %4 source(s)")
                   .arg(data.rows.size())
                   .arg(data.overdue)
                   .arg(data.upcoming)
                   .arg(data.storeCount));
    co_return data;
}

// --- Cash position.

CashLevels CashLevels::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { r.optNumber("balance"), r.optNumber("receivables"), r.optNumber("payables"),
        r.optNumber("net") };
}

CashDayPoint CashDayPoint::fromJson(const Json& object)
{
    const json::Reader r(object);
    return { business::text(r, "day"), r.number("value") };
}

CashPositionData CashPositionData::fromJson(const Json& object)
{
    const json::Reader r(object);
    CashPositionData d;
    if (const std::optional<Json> levels = r.objectIfMap("levels"))
        d.levels = CashLevels::fromJson(*levels);
    d.currency = business::text(r, "currency", d.currency);
    d.anyKnown = r.exactTrue("anyKnown");
    d.hasFinanceConnection = r.optBoolean("hasFinanceConnection");
    d.balanceSeries = series(r, "balance");
    d.receivablesSeries = series(r, "receivables");
    d.payablesSeries = series(r, "payables");
    return d;
}

bool CashPositionData::hasHistory() const
{
    return !balanceSeries.isEmpty() || !receivablesSeries.isEmpty() || !payablesSeries.isEmpty();
}

std::optional<QString> CashPositionData::latestReadingDay() const
{
    std::optional<QString> latest;
    for (const QList<CashDayPoint>* points : { &balanceSeries, &receivablesSeries, &payablesSeries }) {
        if (!points->isEmpty() && (!latest || points->last().day > *latest))
            latest = points->last().day;
    }
    return latest;
}

CashPositionService::CashPositionService(DioClient* client)
    : _client(client)
{ }

QCoro::Task<CashPositionData> CashPositionService::loadCashPosition()
{
    const HttpResponse response = co_await _client->get(QStringLiteral("/dashboard/cash-position"));
    if (!response.body().is_object())
        co_return CashPositionData {};
    CashPositionData data = CashPositionData::fromJson(response.body());
    debugPrint(QStringLiteral("[CashPositionService] anyKnown=%1 history=%2/%3/%4")
                   .arg(data.anyKnown ? QStringLiteral("true") : QStringLiteral("false"))
                   .arg(data.balanceSeries.size())
                   .arg(data.receivablesSeries.size())
                   .arg(data.payablesSeries.size()));
    co_return data;
}
