#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "features/social/analytics_view_model.h"

#include <QColor>
#include <QPointer>

class DioClient;

struct AnalyticsPageState {
    TimeRange timeRange = TimeRange::month;
    // The social load; summary and platforms are the figures of the last
    // load that gave some.
    LoadState load;
    std::optional<SocialMediaSummary> summary;
    QList<PlatformMetricData> platforms;

    bool operator==(const AnalyticsPageState& other) const;
};

// One line of the follower growth chart.
struct FollowerSeries {
    QString platform;
    QString name; // the rollup's display name, shown in the legend
    QList<double> followers; // point i at position i
};

// The chart's series and axes: at most eight rollups with two points or
// more, most followers first, over the dates of the longest one.
struct FollowerChartModel {
    QList<FollowerSeries> series;
    QList<QDateTime> axisDates; // the reference series' point dates
    double interval = 1; // grid line spacing in followers
    double maxFollowers = 0;
    int labelStep = 1; // a date label every labelStep positions

    // The date label at position x: "MMM d" up to 60 dates, else "MMM";
    // empty outside the dates.
    QString bottomLabel(double x) const;
};

// A platform's accounts on the page, in the order of the rollups.
struct PlatformGroup {
    QString platform; // as received
    QList<PlatformMetricData> accounts;
};

namespace social_analytics {
// The colour of a platform's line, dot, card name and glyph (any case).
QColor platformColour(const QString& platform);
// The provider icon a platform's glyph draws ("meta" is facebook,
// "linkedinCommunity" linkedin), in lower case.
QString glyphKey(const QString& platform);
// The first letter in upper case, the rest unchanged.
QString capitalize(const QString& text);
// A platform's name as its card header reads it, as its brand writes it
// ("LinkedIn" for "linkedinCommunity", "YouTube"); else capitalized.
QString platformLabel(const QString& platform);
// The chart's axis text: 999, 1K, 2M (whole numbers, halves away from zero).
QString formatCompact(qint64 n);
// The highest count over 4, rounded up; 1 when the highest is 0.
double gridInterval(const QList<FollowerSeries>& series);
// The average engagement: the shortest decimal form with at least one
// decimal, then "%" (3.0%, 2.35%).
QString engagementText(double rate);
// An account card's engagement: one decimal, then "%".
QString accountEngagementText(double rate);
FollowerChartModel followerChart(const QList<PlatformMetricData>& platforms);
QList<PlatformGroup> platformGroups(const QList<PlatformMetricData>& platforms);
} // namespace social_analytics

// "/analytics": the chosen range and the social figures over it. Owns the
// analytics view model for the page's life; a load still running when the
// page closes ends without effect.
class AnalyticsPageViewModel : public StateViewModel<AnalyticsPageState> {
    Q_OBJECT
public:
    explicit AnalyticsPageViewModel(DioClient* client, QObject* parent = nullptr);

    // The first load; the page runs it once when it opens.
    void start();
    void chooseRange(TimeRange range);
    // Reload and F5: reloads even when the range is loaded.
    void reload();
    QCoro::Task<> refresh();

    // Whether the loaded figures have nothing to show (no followers, posts
    // or impressions).
    bool isEmpty() const;
    AnalyticsViewModel* analytics() const { return _analytics; }
    ScreenSnapshot buildScreenSnapshot() const;

private:
    void takeState();

    QPointer<AnalyticsViewModel> _analytics;
};
