#pragma once

#include "features/dashboard/dashboard_services.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class CleanButton;
class DashboardViewModel;
class DigestAudioPlayer;
class WidgetOrchestrator;
class MobileWidgetCarousel;
class QLabel;

// The narrow window's home: the dashboard's tiles one card at a time in the
// carousel, with the empty and failure texts in its place when there are no
// tiles to page through.
class NarrowDashboardHome : public QWidget {
    Q_OBJECT
public:
    explicit NarrowDashboardHome(DashboardServices services = {}, QWidget* parent = nullptr);
    // Releases in order: the tile updates and the freshness watch (through
    // the service locator's orchestrator, a failure only logged), the
    // configuration listener, then the page's digest player.
    ~NarrowDashboardHome() override;

    // The engine's freshness watch this page started (null until then).
    WidgetOrchestrator* watchedOrchestrator() const;

    DashboardViewModel* viewModel() const { return _viewModel; }
    MobileWidgetCarousel* carousel() const { return _carousel; }
    QLabel* statusLabel() const { return _status; }
    CleanButton* retryButton() const { return _retry; }

private:
    void render();
    void openReorderSheet();
    void release();

    DashboardServices _services;
    DashboardViewModel* _viewModel;
    MobileWidgetCarousel* _carousel;
    QLabel* _status;
    CleanButton* _retry;
    QSet<QString> _dismissing;
    DigestAudioPlayer* _audio;
};
