#pragma once

#include "features/dashboard/layout_detail_view_model.h"
#include "shell/screen_context_registrar.h"

#include <QPointer>
#include <QWidget>

class CleanButton;
class KitIconView;
class LayoutTileView;
class PageIntroCard;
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
    QLabel* messageTitle() const { return _messageTitle; }
    CleanButton* retryButton() const { return _retry; }
    // Opens a tile's drill route; false when it leads nowhere.
    bool activateTile(int index);

protected:
    std::optional<ScreenSnapshot> buildScreenSnapshot() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render();
    void rebuildTiles();
    void relayoutIfNeeded();
    int bodyWidth() const;

    LayoutDetailServices _services;
    LayoutDetailViewModel* _viewModel;
    QLabel* _heading;
    QString _scaffoldTitle;
    QVBoxLayout* _bodyColumn = nullptr;
    QWidget* _introHolder;
    QPointer<PageIntroCard> _intro;
    QString _introId;
    QWidget* _loading;
    QWidget* _message;
    KitIconView* _messageIcon;
    QLabel* _messageTitle;
    QLabel* _messageText;
    CleanButton* _retry;
    QWidget* _tileArea;
    QList<LayoutTileView*> _tiles;
    QList<HomeWidget> _widgets;
    int _columns = 0;
    bool _lastWide = false;
    bool _lastExpanded = false;
};
