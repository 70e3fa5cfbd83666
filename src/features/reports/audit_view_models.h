#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/insights/audit_report.h"
#include "data/insights/competitor_service.h"
#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>
#include <QSet>

class QTimer;

// What the audit page loads: the past audits and the competitors.
struct AuditLists {
    QList<AuditReport> reports;
    QList<Competitor> competitors; // one row per account
};

struct AuditPageState {
    Loadable<AuditLists> lists; // the clients never fail
    bool starting = false;
    QString rangeKey = QStringLiteral("30d");
    bool customShown = false;
    bool includeCompetitors = true;
    QDateTime start;
    QDateTime end;
    QSet<QString> selected; // competitor user ids, one per person
};

// How a past audit's status reads: its word and tone colour.
struct AuditStatusLook {
    QString word;
    QRgb colour;
};

// The audit page: the period, the competitors, the start of an audit and the
// past audits.
class AuditViewModel : public StateViewModel<AuditPageState> {
    Q_OBJECT
public:
    static QList<std::pair<QString, QString>> presets(); // label, key
    static AuditStatusLook statusLook(const QString& status);
    // "Mar 1 — Mar 31, 2025", from the dates as parsed.
    static QString periodText(const AuditReport& report);
    static QString fieldDate(const QDateTime& time); // "Mar 1, 2025"

    explicit AuditViewModel(ReportsServices services = {}, QObject* parent = nullptr);
    const ReportsServices& services() const { return _services; }
    // The loaded past audits and competitors; none before the first load.
    const QList<AuditReport>& reports() const;
    const QList<Competitor>& competitors() const;

    void fetchData();
    QCoro::Task<> fetchDataAndWait();
    // "7d", "14d" or "30d": the period ends now (the clock at the tap).
    void selectPreset(const QString& key);
    void chooseCustom();
    void setCustomStart(const QDate& day); // local midnight
    void setCustomEnd(const QDate& day);
    // The days the pickers offer: earliest, initial, latest.
    struct PickerBounds {
        QDate earliest;
        QDate initial;
        QDate latest;
    };
    PickerBounds startBounds() const;
    PickerBounds endBounds() const;

    void toggleIncludeCompetitors();
    void toggleCompetitor(const QString& competitorUserId);
    // The number of distinct competitor persons among the rows.
    int personCount() const;
    bool allSelected() const; // the link then reads "Deselect all"
    QString selectAllLabel() const;
    void toggleSelectAll();

    void triggerAudit();
    void openReport(const AuditReport& report) const;
    std::optional<ScreenSnapshot> screenSnapshot() const;

private:
    QCoro::Task<> doFetch();
    QCoro::Task<> doTrigger(QString userId);
    QSet<QString> allIds() const;

    ReportsServices _services;
};

struct AuditReportState {
    // Settled by the first answer; re-reads run quietly behind what is shown.
    LoadOnly load;
    std::optional<AuditReport> report; // none: not found, or the read failed
    bool hadPending = false; // an answer found the audit waiting
    int tabCount = 0; // 0: no tabs
};

// One audit: re-read 10 s after each answer while it is pending (a single
// shot armed after the answer, so reads never overlap), stopping with the
// page.
class AuditReportViewModel : public StateViewModel<AuditReportState> {
    Q_OBJECT
public:
    AuditReportViewModel(QString reportId, ReportsServices services = {}, QObject* parent = nullptr);
    const ReportsServices& services() const { return _services; }

    enum class Body { loading, notFound, waiting, failed, shown };
    Body body() const;
    bool canDownloadPdf() const;
    bool isPolling() const;
    // "Overview", "You", then the names of the other audited users.
    QStringList tabLabels() const;
    // The user ids of the tabs after "Overview"; one (or the empty id) when
    // there are no tabs.
    QStringList perUserIds() const;
    static QRgb statusColour(const QString& status);
    QString usersText() const; // "3 users" when more than one

    void fetchReport();
    void downloadPdf();
    static Json serialize(const AuditReport& report);

private:
    QCoro::Task<> doFetch(LoadState::Ticket ticket);

    QString _reportId;
    ReportsServices _services;
    QTimer* _poll;
};
