#pragma once

#include "data/onboarding/walker_client.h"
#include "ui/onboarding/onboarding_timers.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVariantAnimation;
class QVBoxLayout;
class KitLabel;
class ElegantIconButton;

// The schedule behind the ingestion strip, without widgets: one poll at
// once, then each next poll 4 s after the previous reply while anything is
// queued or learning; no poll after the first settled or empty reply; the
// fade-out is asked for 10 s after the first settled reply.
class IngestionStripModel : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<QList<IngestionConnectorStatus>>()>;

    static constexpr std::chrono::milliseconds pollInterval { 4000 };
    static constexpr std::chrono::milliseconds fadeDelay { 10000 };

    IngestionStripModel(Fetch fetch, OnboardingTimers& timers, QObject* parent = nullptr);
    ~IngestionStripModel() override;

    // The first poll; later ones follow on their own.
    void start();

    const QList<IngestionConnectorStatus>& connectors() const { return _connectors; }
    // Not empty and nothing queued or learning ("not_started" counts as
    // settled).
    static bool isSettled(const QList<IngestionConnectorStatus>& connectors);
    bool settled() const { return isSettled(_connectors); }
    bool anyActive() const;
    bool polling() const { return _pollTimer != 0 || _inFlight; }
    int polls() const { return _polls; }
    // Whether the strip shows anything: connectors, not dismissed, not faded.
    bool showing() const { return !_connectors.isEmpty() && !_dismissed && !_faded; }
    bool dismissed() const { return _dismissed; }
    bool faded() const { return _faded; }

    void dismiss();
    // The fade-out animation has run out.
    void markFaded();

Q_SIGNALS:
    void changed();
    void fadeOutRequested();

private:
    QCoro::Task<> poll();

    Fetch _fetch;
    OnboardingTimers& _timers;
    QList<IngestionConnectorStatus> _connectors;
    int _pollTimer = 0;
    int _fadeTimer = 0;
    bool _inFlight = false;
    bool _settleNoticed = false;
    bool _dismissed = false;
    bool _faded = false;
    int _polls = 0;
};

// What the connected sources are teaching the assistant: on narrow windows a
// card headed "What I am learning", on expanded ones (840 logical pixels and
// up) a compact dock with a shimmer while learning and a close mark once
// settled. Empty (no space taken) while there is nothing to show.
class IngestionProgressStrip : public QWidget {
    Q_OBJECT
public:
    explicit IngestionProgressStrip(OnboardingWalkerApi api,
        OnboardingTimers& timers = OnboardingTimers::system(), QWidget* parent = nullptr);
    IngestionProgressStrip(
        IngestionStripModel::Fetch fetch, OnboardingTimers& timers, QWidget* parent = nullptr);

    IngestionStripModel* model() const { return _model; }
    bool docked() const { return _docked; }
    bool shimmering() const;
    // The close mark of the dock (shown once settled).
    QWidget* closeMark() const;
    // The connector rows now shown.
    int rowCount() const { return _rows.size(); }
    // A card that faded out in the page column keeps its room (an empty box)
    // until the host page changes what it shows, and calls this.
    void releaseHeldRoom();

    static constexpr int expandedWidth = 840;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void syncLayout();
    void fadeOut();

    IngestionStripModel* _model;
    QVBoxLayout* _column;
    KitLabel* _heading;
    QWidget* _card;
    QVBoxLayout* _rowsLayout;
    QList<QWidget*> _rows;
    ElegantIconButton* _close;
    QGraphicsOpacityEffect* _opacity;
    QPropertyAnimation* _fade;
    QVariantAnimation* _shimmer;
    QObject* _watchedWindow = nullptr;
    bool _docked = false;
    int _heldRoom = 0;
};
