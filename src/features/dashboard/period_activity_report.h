#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "ui/kit/elegant_card.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MemoryApi;
class QVBoxLayout;
struct HomeWidget;

// The periods the briefing and the digest sheet read: today is the tile
// itself, the others are the assistant's reports of a closed period.
enum class BriefingTimeWindow { today, yesterday, lastWeek, lastMonth };
QString briefingWindowLabel(BriefingTimeWindow window); // "Today", "Yesterday", "Last week", "Last month"
// "yesterday", "last_week", "last_month"; none for today.
std::optional<QString> briefingWindowWire(BriefingTimeWindow window);

enum class PeriodReportStatus { ready, empty };
enum class PeriodReportScope { subject, module, global };

// The assistant's digest of one module or subject over a closed period.
struct PeriodActivityReport {
    PeriodReportStatus status = PeriodReportStatus::empty;
    PeriodReportScope scope = PeriodReportScope::global;
    std::optional<QDateTime> generatedAt;
    std::optional<QString> content; // prose, or lines each starting with "• "
    std::optional<QString> title;
    std::optional<QString> subjectName;

    // The report's "data" object. Throws json::TypeError for a text field of
    // another kind; an unknown status or scope reads as empty and global, an
    // unreadable time as none.
    static PeriodActivityReport fromJson(const Json& data);
    static PeriodActivityReport emptyForWindow(BriefingTimeWindow window);

    QStringList nonEmptyLines() const; // trimmed, blank lines dropped
    bool isBulletedContent() const; // every non-empty line starts with "• "
    QStringList bulletLines() const; // the bulleted lines without the bullet
};

// The load of one period that a view keeps.
using ReportLoad = Loadable<PeriodActivityReport>;

namespace period_report {

// The part of the tile's "shapeId" after its last "." with "-" turned into
// "_"; the tile's id without a shape.
QString moduleIdFromShapeId(const HomeWidget& tile);
// "module" when a non-empty text, else moduleIdFromShapeId.
QString readModuleId(const HomeWidget& tile);
// "widgetInstance"."subjectId" when a non-empty text.
std::optional<QString> readSubjectId(const HomeWidget& tile);
// "subject"."name" when a non-empty text.
std::optional<QString> readSubjectName(const HomeWidget& tile);
// Whether the tile offers a period digest: never for the goals module; with
// a "module" always; otherwise only about a subject.
bool widgetHasModuleActivityDigest(const HomeWidget& tile);

// The report of the tile's subject (or, without one, its module) for
// `window`. Throws std::invalid_argument for today; a 404 for a subject is
// the window's empty report; every other failure reaches the caller.
QCoro::Task<PeriodActivityReport> fetchModuleActivityReport(
    HomeWidget tile, BriefingTimeWindow window, const MemoryApi* api = nullptr);

// "just now", "5 minutes ago", "1 hour ago", "4 weeks ago", "1 year ago"...
QString relativeTime(const QDateTime& then, const QDateTime& now);

} // namespace period_report

// One report in any of its states: shimmer while loading, the retry line on
// failure (the whole card is then tappable and says retryRequested()), the
// window's explanation when there is no report, else the report itself.
class PeriodReportCard : public ElegantCard {
    Q_OBJECT
public:
    static QString errorText(); // "Couldn't load this report. Tap to retry."
    static QString emptyExplanation(BriefingTimeWindow window);
    // The heading of a ready report.
    static QString headingFor(const PeriodActivityReport& report, BriefingTimeWindow window);
    // The context line of a ready report; none when there is no context.
    static std::optional<QString> contextLine(const PeriodActivityReport& report, const QString& moduleTitle,
        const std::optional<QString>& subjectName);

    PeriodReportCard(BriefingTimeWindow window, const QColor& accent, std::optional<ReportLoad> load,
        QString moduleTitle, std::optional<QString> subjectName, QWidget* parent = nullptr);

    // "skeleton", "error", "empty" or "ready".
    QString bodyKind() const { return _kind; }

Q_SIGNALS:
    void retryRequested();

private:
    QString _kind;
};

// The digest sheet's body: loads the tile's report for its window when it
// starts (and again on the card's retry) and shows it in a report card.
class WidgetDigestSheetBody : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<PeriodActivityReport>(HomeWidget, BriefingTimeWindow)>;

    WidgetDigestSheetBody(const HomeWidget& tile, BriefingTimeWindow window, QColor accent,
        Fetch fetcher = {}, QWidget* parent = nullptr);
    ~WidgetDigestSheetBody() override;

    const ReportLoad& load() const { return _load; }
    PeriodReportCard* card() const { return _card; }
    void fetch();

    // Opens the digest of `tile` for `window` in the kit's sheet, titled by
    // the window; completes when it closes.
    static QCoro::Task<> show(const QWidget* context, HomeWidget tile, BriefingTimeWindow window,
        QColor accent, Fetch fetcher = {});

private:
    QCoro::Task<> doFetch(LoadState::Ticket ticket);
    void render();

    std::unique_ptr<HomeWidget> _tile;
    BriefingTimeWindow _window;
    QColor _accent;
    Fetch _fetch;
    ReportLoad _load;
    QVBoxLayout* _layout;
    PeriodReportCard* _card = nullptr;
};
