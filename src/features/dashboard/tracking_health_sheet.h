#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class CircularLoader;
class PrimaryButton;
class QLabel;
class TextActionButton;
class TrackingHealthApi;
struct HomeWidgetPreviewItem;

// How the leader answered for a tracker that went quiet or keeps failing.
enum class TrackingHealthDecision { acknowledged, paused, reportedBroken };

// What the "Tracker check-in" sheet shows for one tracker.
struct TrackerCheckIn {
    QString id; // the input stream's
    QString title;
    QString subtitle;
    QString severity = QStringLiteral("quiet"); // "broken" selects the broken variant
    std::optional<QString> lastError;

    // From a tracking-health row: its meta "severity" and "lastError" when
    // they are texts.
    static TrackerCheckIn fromItem(const HomeWidgetPreviewItem& item);
    bool isBroken() const { return severity == u"broken"; }
};

// The check-in's body: the situation, the last error when there is one, and
// three answers. Pausing and reporting reach the server (one call at a time,
// every button off while it runs); acknowledging closes at once.
// closeRequested(decision) asks the opener to close the sheet with it.
class TrackingHealthSheet : public QWidget {
    Q_OBJECT
public:
    static QString pauseFailedText();
    static QString reportFailedText();

    TrackingHealthSheet(TrackerCheckIn tracker, const TrackingHealthApi& api, QWidget* parent = nullptr);

    void acknowledge();
    void pause();
    void reportBroken();

    bool isBusy() const { return _busy; }
    QString errorText() const;
    QString headingText() const;
    QLabel* lastErrorLabel() const { return _lastError; }
    PrimaryButton* primaryButton() const { return _primary; }
    TextActionButton* secondButton() const { return _second; }
    TextActionButton* thirdButton() const { return _third; }

Q_SIGNALS:
    void closeRequested(TrackingHealthDecision decision);

private:
    QCoro::Task<> run(TrackingHealthDecision decision);
    void setBusy(bool busy);

    TrackerCheckIn _tracker;
    const TrackingHealthApi& _api;
    bool _busy = false;
    QLabel* _heading;
    QLabel* _lastError;
    QLabel* _error;
    PrimaryButton* _primary;
    TextActionButton* _second;
    TextActionButton* _third;
    CircularLoader* _spinner;
};

// Opens the check-in titled "Tracker check-in"; the answer, or nothing when
// the sheet was closed without one.
QCoro::Task<std::optional<TrackingHealthDecision>> showTrackingHealthSheet(
    const QWidget* context, TrackerCheckIn tracker, const TrackingHealthApi& api);
