#pragma once

#include "ui/kit/elegant_list_controls.h"

class ElegantIconButton;
class KitFlowLayout;
class ElegantListControls;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

// A headline figure of a command deck.
struct DeckStat {
    QString value;
    QString label;
    std::optional<QColor> colour {}; // primary text colour when none
    std::function<void()> onTap {}; // makes the stat tappable
};

// An icon action of a command deck.
struct DeckIconAction {
    KitIcon icon = KitIcon::none;
    QString tooltip;
    std::function<void()> onTap;
    bool showDot = false;
};

// The header card of the richer list pages: a strip of headline figures, a
// search (inline on expanded windows when asked, otherwise behind an icon
// that opens a search panel), a filter icon that opens a filter panel, icon
// actions and a primary button. The search panel stays while the search
// text is not blank; filtersActive keeps the filter panel open and dots the
// filter icon. On expanded windows the card lies in the list band
// (list_band), its edges on the rows' edges. It filters nothing itself.
class ElegantCommandDeck : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QList<DeckStat> stats;
        QPointer<KitTextController> searchController;
        QString searchHint; // "Search" when empty
        bool inlineSearch = false;
        QList<ListControlsDropdown> filters;
        bool filtersActive = false;
        QList<DeckIconAction> actions;
        QPointer<PrimaryButton> primaryAction; // owned by the deck
        QPointer<QWidget> trailing; // owned by the deck
        // The card takes the deck's whole width at every width, for a page
        // body that already lies in its band, instead of the list band.
        bool fillWidth = false;
    };

    explicit ElegantCommandDeck(Settings settings, QWidget* parent = nullptr);

    void setFiltersActive(bool active);
    // Shows other figures in place, keeping the search and the panels.
    void setStats(const QList<DeckStat>& stats);
    // Moves the listener to another search controller.
    void setSearchController(KitTextController* controller);

    bool isSearchOpen() const { return _searchOpen; }
    bool isFiltersOpen() const { return _filtersOpen; }
    bool usesInlineSearch() const;
    bool searchPanelShown() const;
    bool filterPanelShown() const;
    bool searchActive() const;
    ElegantIconButton* searchButton() const { return _searchButton; }
    ElegantIconButton* filterButton() const { return _filterButton; }
    ElegantListControls* filterPanel() const { return _filterPanel; }
    ElegantListControls* searchPanel() const { return _searchPanel; }
    PageSearchField* inlineSearchField() const { return _inlineSearch; }

    void toggleSearch();
    void toggleFilters();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A zoom change arrives as its own event type.
    bool event(QEvent* event) override;

private:
    // Whether the deck was built for another width class or zoom than the
    // one it now stands in (lengths are taken at build time).
    bool builtFormStale() const;
    void rebuild();
    void refreshPanels();
    void fitStatsHeight();
    // Puts the primary button beside the figures while the header has the
    // room every part needs whole, otherwise on a row of its own under them.
    void placePrimaryAction();

    Settings _settings;
    bool _searchOpen = false;
    bool _filtersOpen = false;
    bool _builtExpanded = false;
    qreal _builtZoom = 1.0;
    QMetaObject::Connection _searchBinding;
    QWidget* _frame = nullptr;
    KitFlowLayout* _statsStrip = nullptr;
    ElegantIconButton* _searchButton = nullptr;
    ElegantIconButton* _filterButton = nullptr;
    PageSearchField* _inlineSearch = nullptr;
    ElegantListControls* _searchPanel = nullptr;
    ElegantListControls* _filterPanel = nullptr;
    QWidget* _searchDivider = nullptr;
    QWidget* _filterDivider = nullptr;
    QWidget* _filterGap = nullptr;
    QWidget* _body = nullptr;
    QWidget* _statsHolder = nullptr;
    QHBoxLayout* _header = nullptr;
    QSpacerItem* _primaryGap = nullptr;
    QWidget* _lowerRow = nullptr;
    bool _primaryBelow = false;
};
