#pragma once

#include "features/dashboard/layout_detail_view_model.h"
#include "shell/screen_context_registrar.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class FriendlyErrorView;
class KitLabel;
class LayoutTileView;
class LoadFaces;
class PageIntroCard;
class PrimaryButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The drill-down page behind a tile or an area ("/insight/<layoutId>"): the
// layout's sections as tiles, in one column or (wide, with large and other
// sections) a 3:2 pair of columns, kept current while it is shown.
class LayoutDetailPage : public QWidget, public ScreenContextRegistrar {
    Q_OBJECT
public:
    LayoutDetailPage(QString layoutId, std::optional<QString> subjectId, std::optional<QString> title,
        LayoutDetailServices services = {}, QWidget* parent = nullptr);

    LayoutDetailViewModel* viewModel() const { return _viewModel; }
    QList<LayoutTileView*> tiles() const;
    // 1 or 2 (wide, large and other sections); 0 while no tile is shown.
    int columnCount() const { return _columns; }
    // The title of the failure or the empty face on show; none otherwise.
    KitLabel* messageTitle() const;
    // "Try again": built with the page, shown only while the load failed.
    PrimaryButton* retryButton() const;
    // Opens a tile's drill route; false when it leads nowhere (or back to
    // this very page).
    bool activateTile(int index);
    // The tile's "and N more": opens its drill route, or, when it has none
    // (or it leads back here), lists the rows it holds beyond the cap;
    // false when it does neither.
    bool activateFooter(int index);
    // A suggestion the tile shows: opens its route (the tile shows only
    // those followsLink accepts).
    bool activateSuggestion(int index, int suggestion);

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void rebuildTiles();
    void placeTilesInTabChain();
    void refocusTile(int index, int place);
    void relayoutIfNeeded();
    int bodyWidth() const;
    // The tile's drill route, none when it has none or it is this page.
    std::optional<QString> drillRoute(const HomeWidget& widget) const;
    bool leadsHere(const QString& location) const;
    // A link this page opens: an in-app page other than this one that the
    // acting member may open, or a web address.
    bool followsLink(const QString& route) const;

    LayoutDetailServices _services;
    LayoutDetailViewModel* _viewModel;
    QLabel* _heading;
    QString _scaffoldTitle;
    QVBoxLayout* _bodyColumn = nullptr;
    QWidget* _introHolder;
    QPointer<PageIntroCard> _intro;
    QString _introId;
    LoadFaces* _faces;
    FriendlyErrorView* _failure;
    QWidget* _tileArea;
    QList<LayoutTileView*> _tiles;
    QList<HomeWidget> _widgets;
    QSet<QString> _allRowsShown; // tiles whose footer listed every row they hold
    int _columns = 0;
    bool _lastWide = false;
    bool _lastExpanded = false;
};
