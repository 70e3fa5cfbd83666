#pragma once

#include "base/loadable.h"
#include "data/insights/analytics_service.h"

#include <QCoro/QCoroTask>
#include <QObject>

enum class TimeRange { day, week, month, quarter, year };

namespace time_range {
QString label(TimeRange range); // "1D", "1W", "1M", "3M", "1Y"
// `now` minus 1, 7, 30, 90 or 365 whole days.
QDateTime startDate(TimeRange range, const QDateTime& now = QDateTime::currentDateTime());
} // namespace time_range

// The social analytics page's state: the chosen range and the rollup of the
// connected accounts' captures over it. One per page, made when the page
// opens. When loads overlap (a range chosen while another loads), only the
// answer of the latest load is applied.
class AnalyticsViewModel : public QObject {
    Q_OBJECT
public:
    explicit AnalyticsViewModel(DioClient* client, QObject* parent = nullptr);

    TimeRange timeRange() const { return _timeRange; }
    // The social load of the chosen range; a failed or newer load keeps the
    // figures of the last one that gave some.
    const LoadState& social() const { return _social; }
    bool isLoadingSocial() const { return _social.isLoading(); }
    std::optional<QString> socialError() const;
    std::optional<SocialMediaSummary> socialSummary() const;
    const QList<PlatformMetricData>& platforms() const;
    // Whether the chosen range's figures are loaded.
    bool socialLoaded() const { return _social.isLoaded(); }
    const QHash<QString, QString>& accountNames() const { return _accountNames; }
    const QHash<QString, QString>& sourceLabels() const { return _sourceLabels; }

    // Starts the social load unless the range's data is loaded.
    void loadTabIfNeeded();
    void setTimeRange(TimeRange range);
    // Reloads even when the data of the range is loaded.
    QCoro::Task<> refresh();

    // The rollup of a reply's captures (accounts grouped by platform and
    // platform user id, most followers first) and its totals.
    struct Rollup {
        QList<PlatformMetricData> platforms;
        SocialMediaSummary summary;
    };
    static Rollup rollUp(const QList<AccountAnalyticsRecord>& records,
        const QHash<QString, QString>& accountNames, const QHash<QString, QString>& sourceLabels,
        const QDateTime& now = QDateTime::currentDateTime());
    static QString resolveAccountName(
        const AccountAnalyticsRecord& record, const QHash<QString, QString>& accountNames);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> fetchSocialData();

    AnalyticsService _service;
    TimeRange _timeRange = TimeRange::month;
    Loadable<Rollup> _social;
    QHash<QString, QString> _accountNames;
    QHash<QString, QString> _sourceLabels;
};
