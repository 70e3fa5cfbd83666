#pragma once

#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/primary_button.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class ElegantCard;
class ElegantDropdownButton;
class PageSearchField;

// One choice of a filter or sort pill.
struct ListControlsOption {
    QVariant value;
    QString label;
    KitIcon icon = KitIcon::none;
    bool selected = false;
    bool enabled = true;
};

// One filter or sort pill: the page puts the current choice in the label,
// marks it selected among the options and receives what the user picks.
struct ListControlsDropdown {
    QString label;
    QList<ListControlsOption> options;
    std::function<void(const QVariant& value)> onSelected;
    KitIcon icon = KitIcon::none;
    bool multiSelect = false;

    // Hands a chosen value to onSelected.
    void select(const QVariant& value) const
    {
        if (onSelected)
            onSelected(value);
    }
};

// The control bar of a list page: search field, filter pills, a sort pill,
// extra components and a primary button — one row when the bar has at least
// wideBreakpoint pixels, wrapped below that. On expanded windows a bar that
// is not embedded sits in its own card in the bar band (list_band: at most
// 1,376 pixels wide with 48-pixel margins), 48 pixels past the rows on each
// side. A pill tap opens its popup against
// the pill (filters 240 wide, sort 220); until a popup opener is wired the bar emits filterMenuRequested /
// sortMenuRequested and the caller applies the choice with chooseFilter / chooseSort. It filters nothing
// itself.
class ElegantListControls : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        bool embedded = false;
        qreal wideBreakpoint = 640;
        // The bar's greatest width (logical pixels): of its card on expanded
        // windows, which stays centred in the list band; of the bar otherwise.
        qreal maxWidth = list_band::barMaxWidth;
        QPointer<KitTextController> searchController;
        QString searchHint;
        QList<ListControlsDropdown> filters;
        std::optional<ListControlsDropdown> sort;
        QList<QWidget*> actions; // owned by the bar
        QPointer<PrimaryButton> primaryAction; // owned by the bar
    };

    explicit ElegantListControls(Settings settings, QWidget* parent = nullptr);

    // Replaces the filters (their pills, the popup anchors, are made again
    // when the number of filters changes) and the sort.
    void setFilters(const QList<ListControlsDropdown>& filters);
    void setSort(std::optional<ListControlsDropdown> sort);
    const Settings& settings() const { return _settings; }

    bool usesWideLayout() const { return _wide; }
    bool hasFrame() const;
    bool isEmptyBar() const;
    PageSearchField* searchField() const { return _search; }
    QList<ElegantDropdownButton*> filterPills() const { return _filterPills; }
    ElegantDropdownButton* sortPill() const { return _sortPill; }

    void openFilter(int index);
    void openSort();
    void chooseFilter(int index, const QVariant& value);
    void chooseSort(const QVariant& value);

    static constexpr qreal filterMenuWidth = 240;
    static constexpr qreal sortMenuWidth = 220;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void filterMenuRequested(int index, QWidget* anchor);
    void sortMenuRequested(QWidget* anchor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void makePills();
    void rebuild();
    qreal availableWidth(int width) const;
    // Whether the bar is in one row at `width`.
    bool wideAt(int width) const;
    // The height of the bar's parts in one row, or wrapped in `width`.
    int formHeight(bool wide, int width) const;

    Settings _settings;
    bool _wide = true;
    bool _framed = false;
    PageSearchField* _search = nullptr;
    QList<ElegantDropdownButton*> _filterPills;
    ElegantDropdownButton* _sortPill = nullptr;
    QWidget* _body = nullptr;
    ElegantCard* _card = nullptr;
    QWidget* _frame = nullptr;
    bool _rebuildPending = false;
    bool _empty = false;
};
