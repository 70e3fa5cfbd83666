#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "data/reports/report_lists.h"
#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>

// The four kinds of the reports hub, each on its own route.
enum class ReportsKind { subjects, goals, mentions, socialMedia };

// What the hub hands the day page: the day's summary, so the page knows the
// report's id without paging through the days.
struct ReportDayViewArgs {
    DayReportSummary summary;
};

struct ReportsHubTexts {
    QString route;
    QString title;
    QString introId;
    QString introDescription;
    QString introExample;
    QString emptyText;
    bool compileAction = false;
    QString memberName; // "subjects", "goals", "mentions", "socialMedia"
};

struct ReportsHubState {
    // The list of the hub's kind; its failure is worded for the page.
    LoadOnly load;
    ReportsListResponse list;
    QList<SpecialReportItem> rows;
    std::optional<ReportDaysResponse> days;
    // Older days' load, after the ones shown.
    LoadOnly olderDays;
    // A dossier asked for, then the list again.
    LoadOnly compilation;

    bool loadingOlder() const { return olderDays.isLoading(); }
    bool compiling() const { return compilation.isLoading(); }
};

// One row of a goal card: its label, the slot it opens and its text.
struct GoalStripRow {
    QString label;
    QString text;
    std::optional<QString> reportId; // the slot's report; none for the older row
    bool active = false;
};

// One entry of the days body: a day card, or the quiet line before the
// next day.
struct DayListEntry {
    enum class Kind { day, quietGap } kind = Kind::day;
    int dayIndex = -1; // day: its index in the days
    QString quietText; // quietGap: the line
};

// The reports hub for one kind: loads its list, the older days, starts a
// fresh dossier about the leader and opens what a card names.
class ReportsHubViewModel : public StateViewModel<ReportsHubState> {
    Q_OBJECT
public:
    static const ReportsHubTexts& textsFor(ReportsKind kind);
    static QString introEyebrow() { return QStringLiteral("What are"); }
    static QString introTitle() { return QStringLiteral("REPORTS"); }
    // The periods of "Compile mine now": label and the period sent.
    static QList<std::pair<QString, QString>> compilePeriods();

    ReportsHubViewModel(ReportsKind kind, ReportsServices services = {}, QObject* parent = nullptr);

    ReportsKind kind() const { return _kind; }
    const ReportsHubTexts& texts() const { return textsFor(_kind); }
    const ReportsServices& services() const { return _services; }

    void fetch(bool silent = false);
    QCoro::Task<> fetchAndWait(bool silent = false);
    void loadOlderDays();
    void compileSelfDossier(const QString& period);

    void openDay(const DayReportSummary& day) const;
    void openReport(const QString& reportId) const;
    // Pushes the row's route only when it is a path of the route table.
    bool openSpecial(const SpecialReportItem& row) const;

    // The day cards and the quiet lines between them, newest first.
    QList<DayListEntry> dayEntries() const;
    // "Older reports · " and the count; none without older days.
    std::optional<QString> olderDaysText() const;
    static QList<GoalStripRow> goalStrips(const GoalReportRow& goal);

    std::optional<ScreenSnapshot> screenSnapshot() const;

private:
    QCoro::Task<> doFetch(LoadState::Ticket ticket);
    QCoro::Task<> doLoadOlder();
    QCoro::Task<> doCompile(QString period);

    ReportsKind _kind;
    ReportsServices _services;
};
