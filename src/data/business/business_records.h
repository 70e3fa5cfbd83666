#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class DioClient;

// The read-only business pages' records: bookings, customers, invoices and
// the cash position, each read from one GET and held as plain values. Keys
// read as text never fail; a strict key (optional string, count, real, list)
// of another JSON type throws json::TypeError and fails the load. A body
// that is no JSON object is the record's empty value.

// --- Bookings ("/dashboard/bookings").

enum class BookingsSource { live, fixture, notConnected };
QString textForm(BookingsSource source); // "BookingsSource.live"

struct BookingStat {
    QString label;
    QString value = QStringLiteral("--"); // "--": no figure
    std::optional<QString> delta;

    static BookingStat fromJson(const Json& object);
};

struct BookingDay {
    QString date; // ISO-8601 date or date-time
    qint64 appointmentsCompleted = 0;
    qint64 walkIns = 0;
    qint64 noShows = 0;
    qint64 cancellations = 0;
    double avgTicket = 0;
    double utilizationPct = 0;

    static BookingDay fromJson(const Json& object);
};

struct BookingsData {
    BookingsSource source = BookingsSource::notConnected;
    std::optional<QString> fixturePersona;
    QList<BookingStat> stats;
    QList<BookingDay> days;

    static BookingsData fromJson(const Json& object);
};

class BookingsService {
public:
    explicit BookingsService(DioClient* client);
    QCoro::Task<BookingsData> loadBookings();

private:
    DioClient* _client;
};

// --- Customers ("/dashboard/customers").

enum class CustomerStatus { active, oneTime, inactive };
enum class CustomerChurnRisk { low, medium, high };
enum class CustomerBucket { active, oneTime, renewal, inactive, atRisk };
QString textForm(CustomerStatus status); // "CustomerStatus.active"
QString textForm(CustomerChurnRisk risk);
QString textForm(CustomerBucket bucket);
// The bucket's wire value ("at-risk"...), nothing for everyone.
std::optional<QString> customerBucketParam(std::optional<CustomerBucket> bucket);
// The bucket of an exact wire value; anything else ("all", "AT-RISK") is
// everyone.
std::optional<CustomerBucket> customerBucketFrom(const QString& wire);

struct CustomerCounts {
    qint64 active = 0;
    qint64 oneTime = 0;
    qint64 renewal = 0;
    qint64 inactive = 0;
    qint64 atRisk = 0;

    static CustomerCounts fromJson(const Json& object);
};

struct CustomerRow {
    QString id; // the customer's contact id
    QString name = QStringLiteral("Unnamed customer");
    CustomerStatus status = CustomerStatus::oneTime;
    std::optional<QString> organization;
    std::optional<qint64> daysToRenewal; // 0 or less: due or past
    std::optional<QString> acvLabel;
    std::optional<CustomerChurnRisk> churnRisk;
    std::optional<QString> upcomingAmountLabel;

    static CustomerRow fromJson(const Json& object);
};

struct CustomersData {
    QList<CustomerRow> rows;
    CustomerCounts counts;
    qint64 scanned = 0; // how many of the most recent customers the counts cover
    qint64 trueCount = 0; // how many customers the leader has

    static CustomersData fromJson(const Json& object);
};

class CustomersService {
public:
    explicit CustomersService(DioClient* client);
    QCoro::Task<CustomersData> loadCustomers(std::optional<CustomerBucket> bucket);

private:
    DioClient* _client;
};

// --- Invoices ("/dashboard/invoices").

enum class InvoiceState { overdue, upcoming };
QString textForm(InvoiceState state); // "InvoiceState.overdue"

struct InvoiceTotalLabels {
    QString invoiced = QStringLiteral("\u2014");
    QString realized = QStringLiteral("\u2014");
    QString due = QStringLiteral("\u2014");
    QString overdue = QStringLiteral("\u2014");

    static InvoiceTotalLabels fromJson(const Json& object);
};

struct InvoiceTotals {
    double invoiced = 0;
    double realized = 0;
    double due = 0;
    double overdue = 0;
    qint64 overdueCount = 0;
    QString currency = QStringLiteral("INR");
    InvoiceTotalLabels labels;

    static InvoiceTotals fromJson(const Json& object);
};

struct InvoiceRow {
    QString id;
    QString customerName = QStringLiteral("Unknown");
    std::optional<double> amount;
    QString amountLabel;
    std::optional<QDateTime> dueAt;
    InvoiceState state = InvoiceState::upcoming; // overdue only for exactly "overdue"
    qint64 daysOverdue = 0;
    QString provider; // "zoho_books", "razorpay" or another key
    std::optional<QString> number;
    std::optional<QString> providerUrl;

    static InvoiceRow fromJson(const Json& object);
};

// "Zoho Books", "Razorpay", any other key as it comes.
QString invoiceProviderName(const QString& provider);

struct InvoicesData {
    QList<InvoiceRow> rows;
    InvoiceTotals totals;
    qint64 storeCount = 0; // entries of "stores"
    qint64 overdue = 0;
    qint64 upcoming = 0;

    static InvoicesData fromJson(const Json& object);
};

class InvoicesService {
public:
    explicit InvoicesService(DioClient* client);
    QCoro::Task<InvoicesData> loadInvoices(std::optional<InvoiceState> state);

private:
    DioClient* _client;
};

// --- Cash position ("/dashboard/cash-position").

struct CashLevels {
    std::optional<double> balance;
    std::optional<double> receivables;
    std::optional<double> payables;
    std::optional<double> net;

    static CashLevels fromJson(const Json& object);
};

struct CashDayPoint {
    QString day; // ISO-8601 date
    double value = 0;

    static CashDayPoint fromJson(const Json& object);
};

struct CashPositionData {
    CashLevels levels;
    QString currency = QStringLiteral("INR");
    bool anyKnown = false; // a recent reading exists
    std::optional<bool> hasFinanceConnection;
    QList<CashDayPoint> balanceSeries;
    QList<CashDayPoint> receivablesSeries;
    QList<CashDayPoint> payablesSeries;

    static CashPositionData fromJson(const Json& object);
    bool hasHistory() const;
    // The greatest (in text order) of the series' last days; nothing
    // without history.
    std::optional<QString> latestReadingDay() const;
};

class CashPositionService {
public:
    explicit CashPositionService(DioClient* client);
    QCoro::Task<CashPositionData> loadCashPosition();

private:
    DioClient* _client;
};
