#pragma once

#include "features/dashboard/dashboard_services.h"

#include <QWidget>

class ActionQueueSheets;
class CleanButton;
class DashboardBriefingView;
class DashboardScopeChip;
enum class DashboardViewMode;
enum class BriefingTimeWindow;
class DashboardTileGrid;
class DashboardViewModel;
class DigestAudioPlayer;
class QHBoxLayout;
class QLabel;
class QMenu;
class LoadFaces;
class QStackedWidget;

// The desktop dashboard: a heading with the refresh, view mode, edit and
// more-options buttons, the focus chip, then the tiles (briefing, or the
// grid's area sections) or the compiling, empty and failure views in their
// place. Tile actions go to the view model; the tile menu is built anew on
// each request.
class DashboardPage : public QWidget {
    Q_OBJECT
public:
    explicit DashboardPage(DashboardServices services = {}, QWidget* parent = nullptr);

    DashboardViewModel* viewModel() const { return _viewModel; }
    DashboardTileGrid* grid() const { return _grid; }
    QLabel* statusLabel() const { return _status; }
    CleanButton* refreshButton() const { return _refresh; }
    CleanButton* editButton() const { return _edit; }
    CleanButton* viewModeButton() const { return _modeButton; }
    CleanButton* overflowButton() const { return _overflow; }
    DashboardScopeChip* scopeChip() const { return _scopeChip; }
    DashboardBriefingView* briefing() const { return _briefing; }
    DigestAudioPlayer* audio() const { return _audio; }
    DashboardViewMode viewMode() const { return _viewMode; }
    // Applies `mode` and stores it under "dashboard.view_mode".
    void setViewMode(DashboardViewMode mode);
    // Opens the settings sheet of the tile at `index` (false: it has none).
    bool openTileSettings(int index);
    void openCatalog();
    // The more-options menu: "Reset to default", and "See how setup works"
    // in a demo workspace or outside production.
    void openOverflowMenu();
    // Asks before resetting the layout to the account's default.
    void confirmReset();
    void openReorderSheet();
    void openDigest(const QString& widgetId, BriefingTimeWindow window);
    // The menu the tile at `index` offers now (the caller owns it).
    QMenu* buildTileMenu(int index);
    // Opens the check-in of tracker `tracker` of the tile at `index`.
    void openTrackerCheckIn(int index, int tracker);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of the more-options menu.
    enum class OverflowAction { resetLayout, showSetupLab };

    // Below this page width (logical, scaled by the zoom) the header buttons
    // drop their labels whether or not they would fit.
    static constexpr int compactHeaderWidth = 600;
    void layoutHeader();
    void render();
    void showTileMenu(int index, const QPoint& globalPos);

    DashboardViewModel* _viewModel;
    DashboardTileGrid* _grid;
    QStackedWidget* _views; // the briefing and the grid
    LoadFaces* _faces;
    QLabel* _status;
    CleanButton* _retry;
    CleanButton* _refresh;
    CleanButton* _edit;
    CleanButton* _modeButton;
    CleanButton* _overflow;
    DashboardScopeChip* _scopeChip = nullptr;
    DashboardBriefingView* _briefing;
    DashboardViewMode _viewMode;
    DashboardServices _services;
    DigestAudioPlayer* _audio;
    QLabel* _subtitle;
    QWidget* _header = nullptr;
    QWidget* _title = nullptr;
    QHBoxLayout* _headerButtons = nullptr;
    QList<QString> _shownIds;
    ActionQueueSheets* _queueSheets = nullptr;
};
