#pragma once

#include "features/updates/updates_feed.h"
#include "ui/content/paginated_list_view.h"

#include "ui/kit/kit_icons.h"

#include <QWidget>

#include <functional>

class ContextualListView;
class ElegantIconButton;
class KitIconView;
class KitLabel;
class LoadFaces;
class QHBoxLayout;

namespace updates_feed {
// The glyph that stands for a tab's icon asset where the build ships none.
KitIcon tabGlyph(const QString& slug);
} // namespace updates_feed

// One active filter above the feed: a pill in the accent colour with the
// filter's icon, its label and a clear control ("Clear <label> filter").
class UpdatesFilterChip : public QWidget {
    Q_OBJECT
public:
    UpdatesFilterChip(const QString& label, const QString& asset, KitIcon glyph, std::function<void()> remove,
        QWidget* parent = nullptr);
    QString label() const { return _label; }
    KitIconView* icon() const { return _icon; }
    ElegantIconButton* clearButton() const { return _clear; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _label;
    KitIconView* _icon = nullptr;
    ElegantIconButton* _clear = nullptr;
};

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
    LoadFaces* _empty = nullptr; // the list's empty face
    bool _emptyOffersClear = false; // whether it offers to clear the date
};
