#pragma once

#include "features/ads/ads_page_view_model.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_table.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

class CircularLoader;
class ContextualListView;
class ElegantCard;
class ElegantListControls;
class ElegantSegmentedControl;
class ElegantTable;
class ElegantIconButton;
class KitLabel;
class LoadFaces;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

// The campaigns of the window in the kit's painted table: the name with its
// status or "Locked" chip and rejection mark, account, platform, created
// date, figures and, for managers, the actions kebab. The chip and the mark
// show their tooltips after 400 ms, the account after 500 ms; the mark opens
// the rejection's details, the kebab the actions menu at its cell.
class AdsCampaignsTable : public QWidget {
    Q_OBJECT
public:
    explicit AdsCampaignsTable(AdsPageViewModel* model, QWidget* parent = nullptr);
    ElegantTable* table() const { return _table; }
    const QList<AdCampaignMetrics>& rows() const { return _rows; }
    // Takes the view model's rows, columns and sort.
    void refresh();
    // The actions menu of a row, anchored at `cell` (table coordinates).
    void openMenu(int row, const QRectF& cell);
    // The narrowest the table gets: the campaign and account columns keep
    // room for their names beside the fixed and measured columns; narrower,
    // the table scrolls sideways.
    int minimumTableWidth() const;
    QScrollArea* sideways() const { return _sideways; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<ElegantTableColumn> buildColumns(const QList<ads_text::AdsColumn>& columns);
    // The table as tall as its rows (the page scrolls, not the table) and at
    // least its minimum width.
    void fitTable();

    AdsPageViewModel* _model;
    ElegantTable* _table;
    QScrollArea* _sideways;
    QWidget* _menuAnchor;
    QList<AdCampaignMetrics> _rows;
    QList<ads_text::AdsColumn> _columns;
    QSet<QString> _measuredPlatforms;
};

// "/ads": the ads of the window in sentences and a table over the account
// scope's ads data.
class AdsPage : public QWidget {
    Q_OBJECT
public:
    explicit AdsPage(AdsServices services = {}, QWidget* parent = nullptr);

    AdsPageViewModel* viewModel() const { return _model; }
    ContextualListView* screenContext() const { return _context; }
    AdsCampaignsTable* campaignsTable() const { return _campaigns; }
    ElegantSegmentedControl* rangePicker() const { return _range; }
    ElegantListControls* listControls() const { return _controls; }
    ElegantIconButton* reloadButton() const { return _reload; }
    QWidget* synthesis() const { return _synthesis; }
    // The placeholder while it shows; none once the body is there.
    QWidget* skeleton() const;
    QWidget* body() const { return _body; }
    ElegantCard* errorBanner() const { return _error; }
    KitLabel* sectionCaption() const { return _caption; }
    KitLabel* emptyText() const { return _emptyText; }
    // Whether the campaigns section is dimmed and eats input.
    bool isSectionInert() const;

protected:
private:
    void render();
    void renderSynthesis();
    QWidget* buildSkeleton();
    QWidget* buildBody();

    AdsPageViewModel* _model;
    ContextualListView* _context = nullptr;
    LoadFaces* _faces = nullptr;
    QVBoxLayout* _stack = nullptr; // the body's holder
    QWidget* _skeleton = nullptr;
    QWidget* _body = nullptr;
    ElegantCard* _error = nullptr;
    ElegantSegmentedControl* _range = nullptr;
    CircularLoader* _spinner = nullptr;
    QWidget* _synthesis = nullptr;
    QVBoxLayout* _synthesisLayout = nullptr;
    QStringList _shownSynthesis; // the sentences on screen
    bool _synthesisBuilt = false;
    ElegantListControls* _controls = nullptr;
    QWidget* _section = nullptr;
    // While the section dims or comes back from it.
    QPointer<QGraphicsOpacityEffect> _dim;
    QPointer<QPropertyAnimation> _dimming;
    QWidget* _inputShield = nullptr;
    KitLabel* _caption = nullptr;
    AdsCampaignsTable* _campaigns = nullptr;
    ElegantCard* _emptyCard = nullptr;
    KitLabel* _emptyText = nullptr;
    ElegantIconButton* _reload = nullptr;
    QList<AdsPlatform> _shownSelection;
    bool _snapshotDirty = true;
    const AdCampaignMetrics* _snapshotData = nullptr;
    qsizetype _snapshotCount = -1;
};
