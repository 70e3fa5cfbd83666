#pragma once

#include "features/social/analytics_page_view_model.h"
#include "features/social/social_services.h"
#include "shell/screen_context_registrar.h"
#include "ui/kit/load_faces.h"

#include <QWidget>

class ElegantCard;
class KitLineChart;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

// The body under the range chips: the loading grid, the error or empty
// text, or the totals, the follower growth chart and the account cards.
class SocialSection : public QWidget {
    Q_OBJECT
public:
    explicit SocialSection(AnalyticsPageViewModel* model, QWidget* parent = nullptr);

    LoadFaces::Phase shownPhase() const;
    // The chart when one shows, else null.
    KitLineChart* followerChart() const { return _chart; }
    QScrollArea* contentScroll() const { return _scroll; }

private:
    void render();
    QWidget* buildContent();

    AnalyticsPageViewModel* _model;
    LoadFaces* _faces;
    QVBoxLayout* _column; // the figures' holder, the faces' content
    QWidget* _body = nullptr;
    KitLineChart* _chart = nullptr;
    QScrollArea* _scroll = nullptr;
};

// "/analytics": the social figures of the chosen range (1D to 1Y). Owns
// its view model; Reload reloads, and F5 and Ctrl+R while the figures show.
class AnalyticsPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    explicit AnalyticsPage(SocialServices services = {}, QWidget* parent = nullptr);

    AnalyticsPageViewModel* viewModel() const { return _model; }
    SocialSection* section() const { return _section; }
    QList<ElegantCard*> rangeChips() const { return _chips; }

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;

private:
    void renderChips();

    AnalyticsPageViewModel* _model;
    SocialSection* _section;
    QList<ElegantCard*> _chips;
    QHBoxLayout* _chipRow;
    TimeRange _chipsFor = TimeRange::month;
};
