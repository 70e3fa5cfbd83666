#include "features/business/business_widgets.h"

#include "ui/kit/centered_list_view.h"
#include "ui/kit/centered_on_desktop.h"
#include "ui/kit/elegant_row_skeleton.h"
#include "ui/kit/elegant_surface.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace business_ui {

KitLabel* label(const QString& text, const TextSpec& spec, const KitInk& colour, int maxLines)
{
    auto l = new KitLabel(text, spec, colour);
    if (maxLines > 0)
        l->setMaxLines(maxLines);
    return l;
}

KitInk toneInk(ElegantTone tone)
{
    return fixedInk(ElegantSurface::toneColour(tone).rgba());
}

QWidget* row(const QList<QWidget*>& widgets, bool equalWidths)
{
    auto w = new QWidget;
    auto layout = new QHBoxLayout(w);
    Zoom::setMargins(w, layout, 0, 0, 0, 0);
    Zoom::setSpacing(w, layout, 8);
    for (QWidget* child : widgets)
        layout->addWidget(child, equalWidths ? 1 : 0);
    return w;
}

QWidget* column(const QList<QWidget*>& widgets, int gap)
{
    auto w = new QWidget;
    auto layout = new QVBoxLayout(w);
    Zoom::setMargins(w, layout, 0, 0, 0, 0);
    Zoom::setSpacing(w, layout, gap);
    for (QWidget* child : widgets)
        layout->addWidget(child);
    return w;
}

} // namespace business_ui

BusinessStatTile::BusinessStatTile(const BusinessTile& tile, QWidget* parent)
    : ElegantCard(parent)
{
    const KitInk valueInk = tile.dim ? ink(&AppTheme::txtTertiary)
        : tile.tone                  ? business_ui::toneInk(*tile.tone)
                                     : ink(&AppTheme::txtPrimary);
    _value = business_ui::label(tile.value, TextSpec { 22, 700, 0.1, 1.3 }, valueInk, 1);
    auto layout = bodyLayout();
    layout->addWidget(_value);
    layout->addWidget(business_ui::label(tile.label, KitText::small, ink(&AppTheme::txtTertiary), 2));
    if (tile.delta)
        layout->addWidget(
            business_ui::label(*tile.delta, KitText::captionLight, ink(&AppTheme::txtTertiary, 0.75), 1));
    layout->addStretch(1);
}

namespace {

// The stat tiles side by side in equal columns, as many to a line as leave
// every figure whole (at the zoom in force); the rest go on further lines.
class StatTilesRow : public QWidget {
public:
    explicit StatTilesRow(const QList<BusinessStatTile*>& tiles)
        : _tiles(tiles)
        , _grid(new QGridLayout(this))
    {
        Zoom::setMargins(this, _grid, 0, 0, 0, 0);
        Zoom::setSpacing(this, _grid, 8);
        place(int(_tiles.size()));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place(columnsFor(width()));
    }
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == ZoomScope::changeEventType())
            place(columnsFor(width()));
        return handled;
    }

private:
    int columnsFor(int width) const
    {
        // A tile needs its figure on one line beside the card's padding.
        int needed = 0;
        for (const BusinessStatTile* tile : _tiles)
            needed = std::max(
                needed, tile->valueLabel()->sizeHint().width() + ZoomScope::px(tile, 2 * kCardPadding + 2));
        const int gap = _grid->horizontalSpacing();
        int columns = std::max<int>(1, int(_tiles.size()));
        while (columns > 1 && columns * needed + (columns - 1) * gap > width)
            --columns;
        return columns;
    }

    void place(int columns)
    {
        if (columns == _columns || columns <= 0)
            return;
        _columns = columns;
        for (BusinessStatTile* tile : _tiles)
            _grid->removeWidget(tile);
        for (int c = 0; c < _grid->columnCount(); ++c)
            _grid->setColumnStretch(c, 0);
        for (int i = 0; i < _tiles.size(); ++i)
            _grid->addWidget(_tiles.at(i), i / columns, i % columns);
        for (int c = 0; c < columns; ++c)
            _grid->setColumnStretch(c, 1);
    }

    static constexpr int kCardPadding = 16; // ElegantCard's own
    QList<BusinessStatTile*> _tiles;
    QGridLayout* _grid;
    int _columns = 0;
};

} // namespace

QWidget* businessTilesRow(const QList<BusinessTile>& tiles)
{
    QList<BusinessStatTile*> cards;
    for (const BusinessTile& tile : tiles)
        cards << new BusinessStatTile(tile);
    return new StatTilesRow(cards);
}

BusinessNoticeCard::BusinessNoticeCard(const Content& content, QWidget* parent)
    : ElegantCard(parent)
{
    setAccentColour(content.accent);
    auto layout = bodyLayout();
    auto chip = new ElegantToneChip(content.chip, content.chipTone);
    auto headline = business_ui::label(content.headline, KitText::subtitle, ink(&AppTheme::txtPrimary), 2);
    auto header = business_ui::row({ chip, headline });
    static_cast<QHBoxLayout*>(header->layout())->setStretch(1, 1);
    layout->addWidget(header);
    layout->addWidget(business_ui::label(content.explanation, KitText::small, ink(&AppTheme::txtSecondary)));
    if (!content.button.isEmpty()) {
        auto button = new TextActionButton(content.button);
        connect(button, &TextActionButton::activated, this, &BusinessNoticeCard::activated);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
}

BusinessPageFrame::BusinessPageFrame(QWidget* parent)
    : QWidget(parent)
{
    _list = new CenteredListView;
    _list->setPadding(KitInsets::symmetric(16, 16));
    _faces = new LoadFaces(_list);
    connect(_faces, &LoadFaces::retryRequested, this, &BusinessPageFrame::reloadRequested);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_faces);
    KitKeys::installRefreshKeys(this, [this] { emit reloadRequested(); });
}

void BusinessPageFrame::setSkeletonRows(int rows)
{
    auto* face = new QWidget;
    auto* column = new QVBoxLayout(face);
    // The list's padding and row gap, so the rows take their place.
    Zoom::setMargins(face, column, 0, 16, 0, 16);
    Zoom::setSpacing(face, column, 8);
    for (int i = 0; i < rows; ++i)
        column->addWidget(new ElegantRowSkeleton(2));
    column->addStretch(1);
    _faces->setLoadingFace(new CenteredOnDesktop(face, 1280));
}

void BusinessPageFrame::setFailedTitle(const QString& title)
{
    _faces->setFailedTitle(title);
}

void BusinessPageFrame::setEmpty(const ElegantEmptyState::Content& content, const QString& action)
{
    if (_ownEmpty) {
        _ownEmpty = false;
        _faces->setEmptyFace(nullptr);
    }
    // The button is made again only when the page asks for another one.
    if (action != _emptyActionLabel || !_emptyActionSet) {
        _emptyActionSet = true;
        _emptyActionLabel = action;
        PrimaryButton* button = nullptr;
        if (!action.isEmpty()) {
            button = new PrimaryButton(action);
            connect(button, &PrimaryButton::activated, this, &BusinessPageFrame::emptyActionRequested);
        }
        _faces->setEmptyAction(button);
    }
    _faces->setEmptyContent(content);
}

void BusinessPageFrame::setEmptyCard(QWidget* widget)
{
    _ownEmpty = true;
    _faces->setEmptyFace(new CenteredOnDesktop(widget, 1280));
}

bool BusinessPageFrame::show(const LoadState& state, bool empty)
{
    _faces->show(state, empty);
    return _faces->phase() == LoadFaces::Phase::content;
}

QWidget* BusinessPageFrame::current() const
{
    return _faces->phase() == LoadFaces::Phase::content ? _list : _faces->currentFace();
}

void BusinessPageFrame::setItems(const QList<std::function<QWidget*()>>& items)
{
    // Each item with the gap below it (the list has no spacing of its own).
    _list->setItems(int(items.size()), [items](int index) {
        auto holder = new QWidget;
        auto layout = new QVBoxLayout(holder);
        Zoom::setMargins(holder, layout, 0, 0, 0, 8);
        layout->addWidget(items[index]());
        return holder;
    });
}
