#include "ui/content/template_library_scaffold.h"

#include "base/async.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_tone_chip.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_text_controller.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/setup_list_page.h"
#include "ui/style/app_theme.h"
#include "ui/style/width_class_follower.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

constexpr qreal kGridGap = 16;
constexpr int kColumnsExpanded = 4;
constexpr int kColumnsCompact = 2;
constexpr int kMinCardWidth = 220;
constexpr int kSkeletonRows = 4;
constexpr qreal kBarBreakpoint = 640;

constexpr TextSpec kCardTitle { 14, 600, 0.2, 1.4 };
constexpr TextSpec kCardDescription = KitText::smallLight;
constexpr TextSpec kEmptyTitle { 17, 600, 0.2, 1.4 };
constexpr TextSpec kEmptyBody = KitText::small;
constexpr TextSpec kErrorText = KitText::body;

const QString kAllCategories = QStringLiteral("All categories");

// The library icon on an accent tint: 36 × 36, corners of 12, glyph 16.
class IconBadge : public KitWidget {
public:
    IconBadge(KitIcon icon, QWidget* parent = nullptr)
        : KitWidget(parent)
        , _icon(icon)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return { px(36), px(36) }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(AppTheme::accent);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(accent, 0.12));
        p.drawRoundedRect(QRectF(rect()), pxf(12), pxf(12));
        const qreal g = pxf(16);
        KitIcons::paint(p, QRectF((width() - g) / 2, (height() - g) / 2, g, g), _icon, accent);
    }

private:
    KitIcon _icon;
};

QHBoxLayout* bareRow(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

// ---- TemplateLibraryGrid ----------------------------------------------------

TemplateLibraryGrid::TemplateLibraryGrid(int columns, QList<QWidget*> cards, QWidget* parent)
    : QWidget(parent)
    , _columns(qMax(1, columns))
    , _cards(std::move(cards))
{
    for (QWidget* c : std::as_const(_cards))
        c->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TemplateLibraryGrid::columnsFor(int width) const
{
    // The window's width class picks the columns, but the columns beside the
    // page can leave the grid too narrow for them: then fewer, so no card
    // gets narrower than a readable title.
    const int gap = ZoomScope::px(this, kGridGap);
    const int fit = (width + gap) / (ZoomScope::px(this, kMinCardWidth) + gap);
    return qBound(1, fit, _columns);
}

int TemplateLibraryGrid::cardWidth(int width) const
{
    const int gap = ZoomScope::px(this, kGridGap);
    const int columns = columnsFor(width);
    return qMax(0, (width - gap * (columns - 1)) / columns);
}

int TemplateLibraryGrid::place(int width, bool apply) const
{
    const int gap = ZoomScope::px(this, kGridGap);
    const int w = cardWidth(width);
    const int columns = columnsFor(width);
    int top = 0;
    for (int start = 0; start < _cards.size(); start += columns) {
        int rowHeight = 0;
        for (int i = start; i < qMin(start + columns, int(_cards.size())); ++i) {
            QWidget* card = _cards.at(i);
            const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
            if (apply)
                card->setGeometry((i - start) * (w + gap), top, w, h);
            rowHeight = qMax(rowHeight, h);
        }
        top += rowHeight + gap;
    }
    return _cards.isEmpty() ? 0 : top - gap;
}

int TemplateLibraryGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize TemplateLibraryGrid::sizeHint() const
{
    const int w = width() > 0 ? width() : ZoomScope::px(this, 800);
    return { w, heightForWidth(w) };
}

void TemplateLibraryGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(event->size().width(), true);
}

// ---- TemplateLibraryCore ----------------------------------------------------

TemplateLibraryCore::TemplateLibraryCore(TemplateLibrarySettings settings, QWidget* parent)
    : QWidget(parent)
    , _settings(std::move(settings))
    , _search(new KitTextController(this))
    , _page(new SetupListPage(_settings.title,
          PageIntroContent { _settings.introId, _settings.title, _settings.subtitle, {}, {} }, this))
    , _controls(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_page);
    _page->setSkeletonCount(kSkeletonRows);
    _page->setErrorBuilder([this](const QString& message) { return buildErrorPanel(message); });

    ElegantListControls::Settings bar;
    bar.embedded = false;
    bar.wideBreakpoint = kBarBreakpoint;
    bar.searchController = _search;
    bar.searchHint = _settings.searchHint;
    bar.filters = { boundCategoryFilter() };
    _controls = new ElegantListControls(std::move(bar));
    _page->setControls(_controls, false);

    connect(_search, &KitTextController::textChanged, this, [this] { rebuild(); });
    connect(_page, &SetupListPage::refreshRequested, this, &TemplateLibraryCore::refresh);
    // Two columns or one by the width class, by a resize or a change of zoom.
    layout_breakpoint::followWidthClass(this, [this] { rebuild(); });
}

TemplateLibraryCore::~TemplateLibraryCore() = default;

void TemplateLibraryCore::show(const LoadState& state)
{
    _page->show(state);
}

namespace {
// Holds the operation in the coroutine's frame: a capturing coroutine lambda
// must outlive the coroutine it started, whatever happens to the scaffold.
QCoro::Task<> runRefresh(TemplateLibraryCore::Refresh refresh)
{
    co_await refresh();
}
} // namespace

void TemplateLibraryCore::refresh()
{
    if (_refresh)
        runDetached(runRefresh(_refresh));
}

void TemplateLibraryCore::selectCategory(const std::optional<QString>& key)
{
    _selected = key;
    rebuild();
}

void TemplateLibraryCore::setEntryTexts(QList<EntryText> texts)
{
    _texts = std::move(texts);
    rebuild();
}

QString TemplateLibraryCore::categoryLabel(const QString& key)
{
    if (key.isEmpty())
        return QStringLiteral("Other");
    static const QRegularExpression separators(QStringLiteral("[-_]"));
    QStringList words;
    for (const QString& piece : key.split(separators, Qt::SkipEmptyParts))
        words << piece.left(1).toUpper() + piece.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QStringList TemplateLibraryCore::categoryOrder(const QList<EntryText>& entries)
{
    QStringList order;
    bool hasEmpty = false;
    for (const EntryText& e : entries) {
        if (e.category.isEmpty())
            hasEmpty = true;
        else if (!order.contains(e.category))
            order << e.category;
    }
    if (hasEmpty)
        order << QString();
    return order;
}

bool TemplateLibraryCore::matchesSearch(const EntryText& entry, const QString& query)
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    return entry.title.toLower().contains(q) || entry.category.toLower().contains(q)
        || entry.description.toLower().contains(q);
}

QList<int> TemplateLibraryCore::filteredIndexes() const
{
    QList<int> shown;
    const QString query = _search->text();
    for (int i = 0; i < _texts.size(); ++i) {
        const EntryText& e = _texts.at(i);
        if (_selected && e.category != *_selected)
            continue;
        if (matchesSearch(e, query))
            shown << i;
    }
    return shown;
}

QString TemplateLibraryCore::categoryFilterLabel() const
{
    return _selected ? categoryLabel(*_selected) : kAllCategories;
}

ListControlsDropdown TemplateLibraryCore::categoryFilter() const
{
    ListControlsDropdown filter;
    filter.label = categoryFilterLabel();
    filter.icon = KitIcon::filter;
    filter.multiSelect = false;
    ListControlsOption all;
    all.label = kAllCategories;
    all.icon = KitIcon::filter;
    all.selected = !_selected;
    filter.options << all;
    for (const QString& key : categoryOrder(_texts)) {
        ListControlsOption option;
        // A non-null empty text for the uncategorised entries, so that it
        // stays apart from "All categories" (an invalid value).
        option.value = QVariant(key.isNull() ? QStringLiteral("") : key);
        option.label = categoryLabel(key);
        option.selected = _selected && *_selected == key;
        filter.options << option;
    }
    return filter;
}

ListControlsDropdown TemplateLibraryCore::boundCategoryFilter()
{
    ListControlsDropdown filter = categoryFilter();
    QPointer<TemplateLibraryCore> guard(this);
    filter.onSelected = [guard](const QVariant& value) {
        if (guard)
            guard->selectCategory(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    };
    return filter;
}

TemplateLibraryCore::Body TemplateLibraryCore::body() const
{
    if (_texts.isEmpty())
        return Body::emptyCard;
    return filteredIndexes().isEmpty() ? Body::noMatch : Body::grid;
}

QList<ElegantCard*> TemplateLibraryCore::cards() const
{
    QList<ElegantCard*> list;
    for (const auto& c : _cards) {
        if (c)
            list << c.data();
    }
    return list;
}

void TemplateLibraryCore::rebuild()
{
    _controls->setFilters({ boundCategoryFilter() });
    _page->setShowControls(!_texts.isEmpty());
    _cards.clear();
    _page->setItems(1, [this](int) { return buildBody(); });
    Q_EMIT bodyChanged();
}

QWidget* TemplateLibraryCore::buildBody()
{
    _cards.clear();
    QWidget* body = nullptr;
    switch (this->body()) {
    case Body::emptyCard:
        body = buildDefaultEmpty();
        break;
    case Body::grid:
        body = buildGrid(filteredIndexes());
        break;
    case Body::noMatch:
        body = buildNoMatch();
        break;
    }
    _bodyWidget = body;
    return body;
}

QWidget* TemplateLibraryCore::buildGrid(const QList<int>& shown)
{
    QList<QWidget*> cards;
    for (int index : shown) {
        ElegantCard* card = buildEntryCard(index);
        _cards << card;
        cards << card;
    }
    const int columns = layout_breakpoint::isExpanded(this) ? kColumnsExpanded : kColumnsCompact;
    auto* grid = new TemplateLibraryGrid(columns, cards);
    grid->setObjectName(QStringLiteral("templateGrid"));
    return grid;
}

ElegantCard* TemplateLibraryCore::buildEntryCard(int index)
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    const EntryText& text = _texts.at(index);
    auto* card = new ElegantCard(CardStyle { KitInsets::all(16), 6, ElegantElevation::standard });
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(0);

    auto* top = bareRow(px(12));
    top->addWidget(new IconBadge(_settings.icon), 0, Qt::AlignTop);
    auto* title = new KitLabel(text.title, kCardTitle, ink(&AppTheme::txtPrimary));
    title->setMaxLines(2);
    title->setObjectName(QStringLiteral("entryTitle"));
    top->addWidget(title, 1);
    column->addLayout(top);

    const QString description = text.description.trimmed();
    if (!description.isEmpty()) {
        column->addSpacing(px(8));
        auto* label = new KitLabel(description, kCardDescription, ink(&AppTheme::txtSecondary));
        label->setMaxLines(2);
        label->setObjectName(QStringLiteral("entryDescription"));
        column->addWidget(label);
    }
    column->addSpacing(px(8));
    if (QWidget* meta = buildMeta(index))
        column->addWidget(meta);
    column->addSpacing(px(16));
    auto* bottom = bareRow(0);
    // On a narrow card the category gives way (it elides) before the
    // entry's action, whose label stays whole.
    auto* category = new ElegantToneChip(categoryLabel(text.category), ElegantTone::neutral);
    category->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bottom->addWidget(category);
    bottom->addStretch(1);
    if (QWidget* trailing = buildTrailing(index))
        bottom->addWidget(trailing);
    column->addLayout(bottom);
    column->addStretch(1);

    if (canOpen()) {
        card->setTappable(true);
        connect(card, &ElegantCard::activated, this, [this, index] { open(index); });
    }
    return card;
}

QWidget* TemplateLibraryCore::buildNoMatch()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("noMatch"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, ZoomScope::px(this, 24), 0, 0);
    auto* label = new KitLabel(
        QStringLiteral("Nothing matches your search or filter."), kEmptyBody, ink(&AppTheme::txtSecondary));
    label->setAlignment(Qt::AlignHCenter);
    layout->addWidget(label);
    return holder;
}

QWidget* TemplateLibraryCore::buildDefaultEmpty()
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("emptyCard"));
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, px(8), 0, 0);
    auto* card = new ElegantCard(CardStyle { KitInsets::all(20), 6, ElegantElevation::standard });
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(0);
    auto* row = bareRow(px(8));
    row->addWidget(new KitIconView(_settings.icon, 18, fixedInk(AppTheme::accent)));
    row->addWidget(
        new KitLabel(QStringLiteral("Nothing available right now"), kEmptyTitle, ink(&AppTheme::txtPrimary)),
        1);
    column->addLayout(row);
    column->addSpacing(px(8));
    column->addWidget(new KitLabel(QStringLiteral("I couldn't find anything to show. Try again in a moment."),
        kEmptyBody, ink(&AppTheme::txtSecondary)));
    layout->addWidget(card);
    return holder;
}

QWidget* TemplateLibraryCore::buildErrorPanel(const QString& message)
{
    const auto px = [this](qreal v) { return ZoomScope::px(this, v); };
    auto* card = new ElegantCard(CardStyle { KitInsets::all(16), 6, ElegantElevation::standard });
    card->setObjectName(QStringLiteral("errorPanel"));
    card->setAccentColour(QColor::fromRgba(AppTheme::accent));
    QVBoxLayout* column = card->bodyLayout();
    column->setSpacing(0);
    auto* row = bareRow(px(8));
    row->addWidget(new KitIconView(KitIcon::alertCircle, 18, fixedInk(AppTheme::accent)), 0, Qt::AlignTop);
    row->addWidget(new KitLabel(message, kErrorText, ink(&AppTheme::txtPrimary)), 1);
    column->addLayout(row);
    column->addSpacing(px(16));
    auto* retry = new PrimaryButton(QStringLiteral("Try again"));
    retry->setObjectName(QStringLiteral("retryButton"));
    connect(retry, &PrimaryButton::activated, this, &TemplateLibraryCore::refresh);
    auto* buttons = bareRow(0);
    buttons->addWidget(retry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}
