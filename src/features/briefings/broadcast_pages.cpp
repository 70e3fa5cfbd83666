#include "features/briefings/broadcast_pages.h"

#include "base/provider_icon_assets.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_divider.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/kit_tap_area.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace briefings_parts;
using namespace broadcast_formats;

namespace {

constexpr int runCardHeight = 138;
constexpr int runCardGap = 12;

QColor toneOr(const std::optional<QColor>& tone, const QWidget* context)
{
    return tone.value_or(AppTheme::txtSecondary(context));
}

// A row that runs `action` when clicked.
class ClickBox : public KitTapArea {
public:
    explicit ClickBox(std::function<void()> action)
        : KitTapArea(std::move(action))
    { }
    std::function<void(QPainter&, const QRect&)> paintBack;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!paintBack)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintBack(p, rect());
    }
};

// A tinted box with a border of the same tone.
void paintTintedBox(QPainter& p, const QRect& r, const QColor& tone, qreal fill, qreal border)
{
    QColor f = tone;
    f.setAlphaF(fill);
    QColor b = tone;
    b.setAlphaF(border);
    p.setPen(QPen(b, 1));
    p.setBrush(f);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

QWidget* linkBox(KitIcon icon, const QString& text, QRgb tone, KitIcon trailing, qreal fill, qreal border,
    std::function<void()> action)
{
    auto* box = new ClickBox(std::move(action));
    const QColor colour = QColor::fromRgba(tone);
    box->paintBack
        = [colour, fill, border](QPainter& p, const QRect& r) { paintTintedBox(p, r, colour, fill, border); };
    auto* row = new QHBoxLayout(box);
    Zoom::setMargins(box, row, 12, 12, 12, 12);
    Zoom::setSpacing(box, row, 8);
    row->addWidget(new KitIconView(icon, 16, fixedInk(tone)));
    row->addWidget(fixedLabel(text, KitText::small.withWeight(600), tone), 1);
    row->addWidget(new KitIconView(trailing, 14, fixedInk(tone)));
    return box;
}

} // namespace

// --- Activity

BroadcastActivityPage::BroadcastActivityPage(BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    _viewModel = new BroadcastActivityViewModel(std::move(services), this);
    QVBoxLayout* outer = nullptr;
    QWidget* body = columnHost(&outer, 0);
    auto* filterHost = new QWidget;
    _filterHost = new QVBoxLayout(filterHost);
    Zoom::setMargins(filterHost, _filterHost, 16, 16, 16, 8);
    outer->addWidget(filterHost);
    auto* content = new QWidget;
    _column = new QVBoxLayout(content);
    _column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* c = nullptr;
    QWidget* placeholder = columnHost(&c, 12);
    Zoom::setMargins(placeholder, c, 16, 16, 16, 16);
    for (int i = 0; i < 5; ++i) {
        auto* card = new ShimmerLoader(runCardHeight - 20);
        card->setBorderRadius(16);
        c->addWidget(card);
    }
    c->addStretch(1);
    _faces = new LoadFaces(content);
    _faces->setLoadingFace(placeholder);
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    _faces->setEmptyContent({ QStringLiteral("No broadcast history yet"),
        QStringLiteral("Your broadcast history will appear here."), KitIcon::send });
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &BroadcastActivityViewModel::load);
    outer->addWidget(_faces, 1);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("broadcast.activity"), QStringLiteral("Broadcasts I sent"),
            QStringLiteral(
                "Broadcasts I've initiated on your behalf. Each one fans out to multiple supporters, "
                "platforms, channels."),
            {}, QStringLiteral("the rally invite I sent to 47 supporters last Friday.") } };
    options.showBack = true;
    options.fullBleed = true;
    AppScaffold::fill(this, QStringLiteral("My Broadcasts"), body, options);
    connect(_viewModel, &ViewModel::changed, this, &BroadcastActivityPage::render);
    render();
    _viewModel->load();
}

void BroadcastActivityPage::renderFilters()
{
    const QString current = _viewModel->state().filter;
    if (_filters && _shownFilter == current)
        return;
    _shownFilter = current;
    ListControlsDropdown dropdown;
    dropdown.label = filterLabel(current);
    dropdown.icon = filterIcon(current);
    for (const QString& value : filterValues())
        dropdown.options.append({ value, filterLabel(value), filterIcon(value), value == current });
    QPointer<BroadcastActivityViewModel> vm(_viewModel);
    dropdown.onSelected = [vm](const QVariant& value) {
        if (vm)
            vm->setFilter(value.toString());
    };
    if (_filters) {
        _filters->setFilters({ dropdown });
        return;
    }
    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.filters = { dropdown };
    _filters = new ElegantListControls(settings);
    _filterHost->addWidget(_filters);
}

int BroadcastActivityPage::rowHeight(int row, int) const
{
    if (row >= _runs.size())
        return ZoomScope::px(this, 56);
    return ZoomScope::px(this, runCardHeight + runCardGap);
}

const BroadcastActivityPage::CardFonts& BroadcastActivityPage::cardFonts() const
{
    const qreal zoom = ZoomScope::factorAt(this);
    if (_fonts.zoom != zoom) {
        _fonts.zoom = zoom;
        _fonts.badge = KitPaint::font(this, TextSpec { 10, 600, 0.3, 1.2 });
        _fonts.title = KitPaint::font(this, TextSpec { 17, 600, 0.2, 1.3 });
        _fonts.initial = KitPaint::font(this, TextSpec { 12, 600, 0, 1.0 });
        _fonts.name = KitPaint::font(this, KitText::small);
        _fonts.chip = KitPaint::font(this, TextSpec { 12, 400, 0.2, 1.3 });
        _fonts.when = KitPaint::font(this, TextSpec { 11, 400, 0.2, 1.3 });
    }
    return _fonts;
}

size_t BroadcastActivityPage::cardStamp(const QSize& size, qreal ratio) const
{
    return qHashMulti(0, size.width(), size.height(), ratio, ZoomScope::factorAt(this),
        AppTheme::bgCard(this).rgba(), AppTheme::bdrNeutral(this).rgba(), AppTheme::txtPrimary(this).rgba(),
        AppTheme::txtSecondary(this).rgba());
}

void BroadcastActivityPage::paintRow(QPainter& p, const QRect& rect, int row, bool hovered) const
{
    if (row >= _runs.size()) {
        const int s = ZoomScope::px(this, 22);
        p.setPen(QPen(QColor::fromRgba(indigo), ZoomScope::px(this, 2)));
        p.drawArc(QRectF(rect.center().x() - s / 2.0, rect.center().y() - s / 2.0, s, s), 0, 270 * 16);
        return;
    }
    const QString when = relativeTime(_runs[row].createdAt, _viewModel->services().currentTime());
    // The hovered card is drawn directly; it is one card at a time.
    if (hovered || rect.isEmpty()) {
        paintCard(p, rect, row, hovered, when);
        return;
    }
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const size_t stamp = cardStamp(rect.size(), ratio);
    CardPicture* picture = _pictures.object(row);
    if (!picture || picture->stamp != stamp || picture->when != when) {
        auto fresh = std::make_unique<CardPicture>();
        fresh->pixmap = QPixmap(rect.size() * ratio);
        fresh->pixmap.setDevicePixelRatio(ratio);
        fresh->pixmap.fill(Qt::transparent);
        {
            QPainter card(&fresh->pixmap);
            card.setRenderHints(p.renderHints());
            paintCard(card, QRect(QPoint(0, 0), rect.size()), row, false, when);
        }
        fresh->when = when;
        fresh->stamp = stamp;
        const qint64 cost
            = qMax<qint64>(1, qint64(fresh->pixmap.width()) * fresh->pixmap.height() * 4 / 1024);
        picture = fresh.get();
        if (!_pictures.insert(row, fresh.release(), cost)) {
            // Larger than the whole cache: drawn without keeping it.
            paintCard(p, rect, row, false, when);
            return;
        }
    }
    p.drawPixmap(rect.topLeft(), picture->pixmap);
}

void BroadcastActivityPage::paintCard(
    QPainter& p, const QRect& rect, int row, bool hovered, const QString& when) const
{
    const RunSummary& run = _runs[row];
    const QRectF card = QRectF(rect).adjusted(0, 0, 0, -ZoomScope::px(this, runCardGap));
    const qreal radius = ZoomScope::px(this, 16);
    QColor border = AppTheme::bdrNeutral(this);
    border.setAlphaF(0.4);
    p.setPen(QPen(border, 1));
    QColor fill = AppTheme::bgCard(this);
    if (hovered && !run.sagaId.isEmpty())
        fill = fill.darker(103);
    p.setBrush(fill);
    p.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const int pad = ZoomScope::px(this, 16);
    const QRectF inner = card.adjusted(pad, pad, -pad, -pad);
    const QColor secondary = AppTheme::txtSecondary(this);

    // Title and status badge.
    const Badge b = runStatus(run.status);
    const CardFonts& fonts = cardFonts();
    const QFont& badgeFont = fonts.badge;
    const int badgeText = QFontMetrics(badgeFont).horizontalAdvance(b.text);
    const int icon12 = ZoomScope::px(this, 12);
    const int badgeW = badgeText + icon12 + ZoomScope::px(this, 4 + 16);
    const int badgeH = ZoomScope::px(this, 22);
    const QFont& titleFont = fonts.title;
    const QFontMetrics tm(titleFont);
    p.setFont(titleFont);
    p.setPen(AppTheme::txtPrimary(this));
    const QRectF titleRect(inner.left(), inner.top(), inner.width() - badgeW - 8, tm.height());
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
        tm.elidedText(run.title, Qt::ElideRight, int(titleRect.width())));
    const QColor tone = toneOr(b.tone, this);
    QColor tint = tone;
    tint.setAlphaF(0.1);
    const QRectF badgeRect(
        inner.right() - badgeW, inner.top() + (tm.height() - badgeH) / 2.0, badgeW, badgeH);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(badgeRect, badgeH / 2.0, badgeH / 2.0);
    KitIcons::paint(p,
        QRectF(
            badgeRect.left() + ZoomScope::px(this, 8), badgeRect.center().y() - icon12 / 2.0, icon12, icon12),
        b.icon, tone);
    p.setFont(badgeFont);
    p.setPen(tone);
    p.drawText(badgeRect.adjusted(ZoomScope::px(this, 8) + icon12 + ZoomScope::px(this, 4), 0, 0, 0),
        Qt::AlignLeft | Qt::AlignVCenter, b.text);

    // Starter.
    qreal y = inner.top() + tm.height() + ZoomScope::px(this, 8);
    const int avatar = ZoomScope::px(this, 24);
    QLinearGradient g(QPointF(inner.left(), y), QPointF(inner.left() + avatar, y));
    g.setColorAt(0, QColor::fromRgba(indigo));
    g.setColorAt(1, QColor::fromRgba(violet));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    const QRectF avatarRect(inner.left(), y, avatar, avatar);
    p.drawEllipse(avatarRect);
    const QString initial = initialOf(run.starter);
    if (initial.isEmpty()) {
        p.setBrush(AppTheme::veil(200));
        p.drawEllipse(avatarRect.center(), avatar / 8.0, avatar / 8.0);
    } else {
        p.setPen(QColor::fromRgba(AppTheme::inkOnFill));
        p.setFont(fonts.initial);
        p.drawText(avatarRect, Qt::AlignCenter, initial);
    }
    const QFont& nameFont = fonts.name;
    p.setFont(nameFont);
    p.setPen(secondary);
    const QRectF nameRect(inner.left() + avatar + 8, y, inner.width() - avatar - 8, avatar);
    p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(run.starter, Qt::ElideRight, int(nameRect.width())));

    // Count chips.
    y += avatar + ZoomScope::px(this, 12);
    const QFont& chipFont = fonts.chip;
    const QFontMetrics cm(chipFont);
    const int icon14 = ZoomScope::px(this, 14);
    qreal x = inner.left();
    p.setFont(chipFont);
    for (const CountChip& chip : countChips(run)) {
        const QColor c = toneOr(chip.tone, this);
        const int w = icon14 + 4 + cm.horizontalAdvance(chip.text);
        if (x + w > inner.right())
            break;
        KitIcons::paint(p, QRectF(x, y + (cm.height() - icon14) / 2.0, icon14, icon14), chip.icon, c);
        p.setPen(c);
        p.drawText(QRectF(x + icon14 + 4, y, w, cm.height()), Qt::AlignLeft | Qt::AlignVCenter, chip.text);
        x += w + ZoomScope::px(this, 12);
    }

    // When, and the chevron.
    const QFont& whenFont = fonts.when;
    const QFontMetrics wm(whenFont);
    const qreal bottom = inner.bottom();
    KitIcons::paint(p,
        QRectF(inner.left(), bottom - wm.height() + (wm.height() - icon12) / 2.0, icon12, icon12),
        KitIcon::alarmClock, secondary);
    p.setFont(whenFont);
    p.setPen(secondary);
    p.drawText(QRectF(inner.left() + icon12 + 4, bottom - wm.height(), inner.width() / 2, wm.height()),
        Qt::AlignLeft | Qt::AlignVCenter, when);
    const int chevron = ZoomScope::px(this, 16);
    KitIcons::paint(p, QRectF(inner.right() - chevron, bottom - chevron, chevron, chevron),
        KitIcon::chevronRight, secondary);
}

void BroadcastActivityPage::checkSpinnerRow()
{
    if (_list && _viewModel->showsSpinnerRow() && _list->isRowVisible(int(_runs.size())))
        _viewModel->spinnerRowShown();
}

void BroadcastActivityPage::render()
{
    renderFilters();
    const LoadState& load = _viewModel->state().load;
    const bool empty = _viewModel->runs().isEmpty();
    const bool list = load.isLoaded() && !empty;
    if (list && _list) {
        _runs.clear();
        _pictures.clear();
        for (const Json& run : _viewModel->runs())
            _runs.append(RunSummary::fromJson(run));
        _list->reload();
        checkSpinnerRow();
        return;
    }
    _list = nullptr;
    QPointer<BroadcastActivityViewModel> vm(_viewModel);
    if (list) {
        _runs.clear();
        _pictures.clear();
        for (const Json& run : _viewModel->runs())
            _runs.append(RunSummary::fromJson(run));
        _list = new PaintedRowList;
        _list->setObjectName(QStringLiteral("broadcastList"));
        _list->rowCount = [this] { return int(_runs.size()) + (_viewModel->showsSpinnerRow() ? 1 : 0); };
        _list->rowHeight = [this](int row, int width) { return rowHeight(row, width); };
        _list->paintRow
            = [this](QPainter& p, const QRect& r, int row, bool hovered) { paintRow(p, r, row, hovered); };
        _list->activated = [vm](int row) {
            if (vm)
                vm->open(row);
        };
        _list->scrolled = [this](int, int) { checkSpinnerRow(); };
        setContent(_column, _list, false);
    }
    _faces->show(load, empty);
    if (_list)
        _list->reload();
}

// --- One run

BroadcastRunPage::BroadcastRunPage(
    QString sagaId, std::optional<QString> conversationId, BriefingsServices services, QWidget* parent)
    : QWidget(parent)
{
    _viewModel
        = new BroadcastRunViewModel(std::move(sagaId), std::move(conversationId), std::move(services), this);
    _faces = new LoadFaces(columnHost(&_column, 0));
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    ElegantEmptyState::Content noData;
    noData.title = QStringLiteral("No data available");
    _faces->setEmptyContent(noData);
    connect(_faces, &LoadFaces::retryRequested, _viewModel, &BroadcastRunViewModel::load);
    AppScaffoldOptions options;
    options.showBack = true;
    options.scrollable = true;
    AppScaffold::fill(this, QStringLiteral("Broadcast Details"), _faces, options);
    connect(_viewModel, &ViewModel::changed, this, &BroadcastRunPage::render);
    installScreenContext(this);
    render();
    _viewModel->load();
}

const Json* BroadcastRunPage::entity() const
{
    const std::optional<Json>& run = _viewModel->run();
    return _faces->phase() == LoadFaces::Phase::content && run ? &*run : nullptr;
}

QWidget* BroadcastRunPage::header(const Json& run)
{
    auto* card = new ElegantCard(CardStyles::standard);
    QVBoxLayout* c = nullptr;
    QWidget* body = columnHost(&c, 0);
    auto* top = new QHBoxLayout;
    Zoom::setSpacing(body, top, 8);
    top->addWidget(
        label(textOf(run, "conversationTitle", QStringLiteral("Untitled Broadcast")), KitText::heading), 1);
    const Badge b = runStatus(textOf(run, "status", QStringLiteral("UNKNOWN")));
    top->addWidget(badge(b.text, b.tone, b.icon, false), 0, Qt::AlignTop);
    c->addLayout(top);
    Zoom::addSpacing(body, c, 12);
    auto* who = new QHBoxLayout;
    Zoom::setSpacing(body, who, 12);
    const QString starter = personName(run, "invokingUser");
    who->addWidget(new InitialsAvatar(starter, InitialsAvatar::Size::large));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    lines->addWidget(label(starter, KitText::subtitle));
    lines->addWidget(
        label(QStringLiteral("Initiated this broadcast"), KitText::small, &AppTheme::txtSecondary));
    who->addLayout(lines, 1);
    c->addLayout(who);
    Zoom::addSpacing(body, c, 12);
    c->addWidget(new ElegantDivider);
    Zoom::addSpacing(body, c, 8);
    auto* created = new QHBoxLayout;
    Zoom::setSpacing(body, created, 4);
    created->addWidget(new KitIconView(KitIcon::alarmClock, 14, ink(&AppTheme::txtSecondary)));
    created->addWidget(label(QStringLiteral("Created: ") + runDate(textOf(run, "createdAt")), KitText::small,
                           &AppTheme::txtSecondary),
        1);
    c->addLayout(created);
    const QString completedAt = textOf(run, "completedAt");
    if (!completedAt.isEmpty()) {
        Zoom::addSpacing(body, c, 4);
        auto* done = new QHBoxLayout;
        Zoom::setSpacing(body, done, 4);
        done->addWidget(new KitIconView(KitIcon::checkCircle, 14, fixedInk(green)));
        done->addWidget(label(QStringLiteral("Completed: ") + runDate(completedAt), KitText::small,
                            &AppTheme::txtSecondary),
            1);
        c->addLayout(done);
    }
    if (!_viewModel->conversationRoute().isEmpty()) {
        Zoom::addSpacing(body, c, 12);
        c->addWidget(new ElegantDivider);
        Zoom::addSpacing(body, c, 8);
        QPointer<BroadcastRunViewModel> vm(_viewModel);
        QWidget* link = linkBox(KitIcon::messageCircle, QStringLiteral("View Conversation"), indigo,
            KitIcon::chevronRight, 0.08, 0.2, [vm] {
                if (vm)
                    vm->openConversation();
            });
        link->setObjectName(QStringLiteral("viewConversation"));
        c->addWidget(link);
    }
    card->setChild(body);
    return card;
}

QWidget* BroadcastRunPage::postCard(const RunPost& post, int number)
{
    auto* card = new ElegantCard(CardStyles::standard);
    card->setObjectName(QStringLiteral("postCard"));
    QVBoxLayout* c = nullptr;
    QWidget* body = columnHost(&c, 0);
    auto* top = new QHBoxLayout;
    Zoom::setSpacing(body, top, 8);
    auto* numberBadge = fixedLabel(QString::number(number), KitText::small.withWeight(600), indigo);
    numberBadge->setAlignment(Qt::AlignCenter);
    Zoom::setFixedWidth(numberBadge, 28);
    top->addWidget(numberBadge);
    Zoom::addSpacing(body, top, 4);
    const QColor colour = platformColour(post.platform);
    auto* chip = new QWidget;
    auto* chipRow = new QHBoxLayout(chip);
    Zoom::setMargins(chip, chipRow, 8, 4, 8, 4);
    Zoom::setSpacing(chip, chipRow, 4);
    // The platform's asset in its colour; a generic glyph when there is none.
    auto* glyph = new KitIconView(KitIcon::globe, 14, fixedInk(colour.rgba()));
    if (const std::optional<QString> asset = providerIconAsset(post.platform.toLower());
        asset && KitIcons::svgExists(*asset))
        glyph->setSvg(*asset);
    chipRow->addWidget(glyph);
    chipRow->addWidget(
        fixedLabel(platformName(post.platform), TextSpec { 11, 600, 0.2, 1.2 }, colour.rgba()));
    chip->setAttribute(Qt::WA_StyledBackground, false);
    top->addWidget(chip);
    top->addWidget(label(post.action.toUpper(), TextSpec { 10, 400, 0.4, 1.2 }, &AppTheme::txtSecondary), 0,
        Qt::AlignVCenter);
    top->addStretch(1);
    const Badge b = postStatus(post.status);
    top->addWidget(badge(b.text, b.tone, b.icon, true));
    c->addLayout(top);
    Zoom::addSpacing(body, c, 12);
    auto* who = new QHBoxLayout;
    Zoom::setSpacing(body, who, 8);
    who->addWidget(new InitialsAvatar(post.user, InitialsAvatar::Size::small));
    who->addWidget(label(post.user, KitText::small, &AppTheme::txtSecondary, 1), 1);
    c->addLayout(who);
    if (!post.text.isEmpty()) {
        Zoom::addSpacing(body, c, 12);
        c->addWidget(label(post.text, TextSpec { 16, 400, 0.2, 1.5 }));
    }
    const QList<PostMedia> media = post.shownMedia();
    if (!media.isEmpty()) {
        Zoom::addSpacing(body, c, 12);
        for (const PostMedia& m : media) {
            if (m.url.isEmpty())
                continue;
            if (m.type == QLatin1String("image")) {
                c->addWidget(new RemotePicture(m.url, 200));
            } else {
                auto* block = new QWidget;
                Zoom::setFixedHeight(block, 200);
                auto* centre = new QHBoxLayout(block);
                centre->addWidget(
                    new KitIconView(KitIcon::play, 48, ink(&AppTheme::txtSecondary)), 0, Qt::AlignCenter);
                block->setAutoFillBackground(true);
                QPalette pal = block->palette();
                pal.setColor(QPalette::Window, AppTheme::shimmerHl(this));
                block->setPalette(pal);
                c->addWidget(block);
            }
            Zoom::addSpacing(body, c, 8);
        }
    }
    if (!post.postUrl.isEmpty()) {
        Zoom::addSpacing(body, c, 12);
        QPointer<BroadcastRunViewModel> vm(_viewModel);
        const QString address = post.postUrl;
        c->addWidget(linkBox(KitIcon::send, QStringLiteral("View live post"), green, KitIcon::externalLink,
            0.1, 0.3, [vm, address] {
                if (vm)
                    vm->openLivePost(address);
            }));
    }
    if (!post.error.isEmpty()) {
        Zoom::addSpacing(body, c, 12);
        auto* box = new ClickBox({});
        box->setCursor(Qt::ArrowCursor);
        const QColor tone = QColor::fromRgba(red);
        box->paintBack = [tone](QPainter& p, const QRect& r) { paintTintedBox(p, r, tone, 0.1, 0.3); };
        auto* row = new QHBoxLayout(box);
        Zoom::setMargins(box, row, 12, 12, 12, 12);
        Zoom::setSpacing(box, row, 8);
        row->addWidget(new KitIconView(KitIcon::alertCircle, 16, fixedInk(red)), 0, Qt::AlignTop);
        row->addWidget(fixedLabel(post.error, KitText::small, red), 1);
        c->addWidget(box);
    }
    card->setChild(body);
    return card;
}

void BroadcastRunPage::render()
{
    const LoadState& load = _viewModel->state().run;
    const bool empty = !_viewModel->run();
    const bool content = load.isLoaded() && !empty;
    // The faces change only with the load; the run's page is drawn again on
    // every change.
    if (!content && _shownLoad && *_shownLoad == load && _shownEmpty == empty)
        return;
    _shownLoad = load;
    _shownEmpty = empty;
    if (content) {
        const Json& run = *_viewModel->run();
        const QList<RunPost> posts = postsOf(run);
        QVBoxLayout* c = nullptr;
        QWidget* host = columnHost(&c, 0);
        Zoom::setMargins(host, c, 16, 16, 16, 24);
        c->addWidget(header(run));
        Zoom::addSpacing(host, c, 16);
        KitLabel* section = label(
            QStringLiteral("POSTS (%1)").arg(posts.size()), KitText::overline, &AppTheme::txtSecondary);
        auto* sectionRow = new QHBoxLayout;
        Zoom::setMargins(host, sectionRow, 4, 0, 0, 0);
        sectionRow->addWidget(section);
        c->addLayout(sectionRow);
        Zoom::addSpacing(host, c, 12);
        for (int i = 0; i < posts.size(); ++i) {
            if (i > 0)
                Zoom::addSpacing(host, c, 12);
            c->addWidget(postCard(posts[i], i + 1));
        }
        setContent(_column, host);
    }
    _faces->show(load, empty);
}
