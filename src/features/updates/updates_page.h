#pragma once

#include "features/updates/updates_feed.h"
#include "ui/content/paginated_list_view.h"

#include <QWidget>

class ContextualListView;
class ElegantIconButton;
class KitLabel;
class QHBoxLayout;

// "/updates": the watched content, filtered by platform and day, paged in
// from page 0, 30 a page, 900 pixels before the end.
class UpdatesPage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatesPage(UpdatesServices services = {}, QWidget* parent = nullptr);

    UpdatesFeedViewModel* viewModel() const { return _model; }
    PaginatedListView<SocialUpdate>* list() const { return _list; }
    ElegantIconButton* dateButton() const { return _dateButton; }
    QWidget* chipStrip() const { return _chips; }

private:
    void render();
    void renderEmpty();
    void openPlatformFilter();
    void openDayDialog();
    void openItem(int index);
    void reportItems();

    UpdatesFeedViewModel* _model;
    PaginatedListView<SocialUpdate>* _list = nullptr;
    ContextualListView* _context = nullptr;
    ElegantIconButton* _dateButton = nullptr;
    ElegantIconButton* _filterButton = nullptr;
    QWidget* _chips = nullptr;
    QHBoxLayout* _chipRow = nullptr;
    KitLabel* _emptyTitle = nullptr;
    KitLabel* _emptyText = nullptr;
    QWidget* _clearDate = nullptr;
};
