#pragma once

#include "features/dashboard/dashboard_services.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class DashboardViewModel;
class DigestAudioPlayer;
class KitLabel;
class LoadFaces;
class PrimaryButton;
class WidgetOrchestrator;
class MobileWidgetCarousel;

// The narrow window's home: the dashboard's tiles one card at a time in the
// carousel (which draws its own placeholder while the first tiles load),
// with the failure or the empty face in its place when there are no tiles
// to page through.
class NarrowDashboardHome : public QWidget {
    Q_OBJECT
public:
    // The least height of the card in logical pixels: room for its heading
    // and the first of its rows.
    static constexpr int kCardMinHeight = 200;

    explicit NarrowDashboardHome(DashboardServices services = {}, QWidget* parent = nullptr);
    // Releases in order: the tile updates and the freshness watch (through
    // the service locator's orchestrator, a failure only logged), the
    // configuration listener, then the page's digest player.
    ~NarrowDashboardHome() override;

    // The engine's freshness watch this page started (null until then).
    WidgetOrchestrator* watchedOrchestrator() const;

    DashboardViewModel* viewModel() const { return _viewModel; }
    MobileWidgetCarousel* carousel() const { return _carousel; }
    // The failure's message while it shows, else the empty face's line.
    KitLabel* statusLabel() const;
    // The failure's "Try again"; none while no failure offers one.
    PrimaryButton* retryButton() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Sizes the strip kept clear of the floating composer: the composer's
    // height, less what the card needs of it to keep its least height.
    void fitClearance();
    void render();
    void openReorderSheet();
    void release();

    DashboardServices _services;
    DashboardViewModel* _viewModel;
    MobileWidgetCarousel* _carousel;
    LoadFaces* _faces;
    QWidget* _composerClearance = nullptr;
    KitLabel* _emptyLine;
    bool _offersRetry = true;
    QSet<QString> _dismissing;
    DigestAudioPlayer* _audio;
};
