#include "features/social/your_activity_page.h"

#include "features/social/social_wording.h"
#include "features/social/your_activity_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/status_pill.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QWidget* socialAccountCard(const SMAccount& account, std::function<void()> onTap)
{
    auto card = new ElegantCard(CardStyle { KitInsets::symmetric(16, 12), 12 });
    card->setTappable(true);
    QObject::connect(card, &ElegantCard::activated, card, [onTap] { onTap(); });
    card->setFixedHeight(ZoomScope::px(card, 80));
    auto row = new QHBoxLayout;
    Zoom::setSpacing(card, row, 12);
    auto tile = new ElegantCard(
        CardStyle { KitInsets::all(10), 20, ElegantElevation::flat, ink(&AppTheme::bgTertiary) });
    auto icon = new KitIconView(
        socialPlatformGlyph(account.platform, QStringLiteral("account")), 20, ink(&AppTheme::txtSecondary));
    const QString asset = socialPlatformIcon(account.platform, QStringLiteral("account"));
    if (KitIcons::svgExists(asset))
        icon->setSvg(asset);
    tile->setChild(icon);
    row->addWidget(tile);
    auto names = new QVBoxLayout;
    names->setSpacing(0);
    auto name = new KitLabel(socialAccountName(account), KitText::subtitle.withWeight(600));
    name->setMaxLines(1);
    names->addWidget(name);
    names->addWidget(
        new KitLabel(socialPlatformLabel(account.platform), KitText::small, ink(&AppTheme::txtSecondary)));
    row->addLayout(names, 1);
    bool active = false;
    const QString status = socialAccountStatus(account, &active);
    row->addWidget(new StatusPill(status, active ? AppTheme::successClr(card) : AppTheme::txtTertiary(card)));
    card->bodyLayout()->addLayout(row);
    return card;
}

// What an account's card shows and opens: a card whose key comes again is kept.
QString cardKey(const SMAccount& account)
{
    bool active = false;
    const QString status = socialAccountStatus(account, &active);
    return QStringList { account.id, account.platform, account.platformUserId.value_or(QString()),
        socialAccountName(account), status, active ? QStringLiteral("1") : QStringLiteral("0") }
        .join(QChar(0x1F));
}

} // namespace

YourActivityPage::YourActivityPage(SocialServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _model = new YourActivityViewModel(std::move(services), this);

    auto scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto content = new QWidget;
    auto page = new QVBoxLayout(content);
    Zoom::setMargins(content, page, 24, 16, 24, 24);
    scroll->setWidget(content);

    auto list = new QWidget;
    _column = new QVBoxLayout(list);
    _column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(list, _column, 16);
    _subtitle = new KitLabel(QString(), KitText::small, ink(&AppTheme::txtSecondary));
    _column->addWidget(_subtitle);
    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.wideBreakpoint = 640;
    _controls = new ElegantListControls(settings);
    _column->addWidget(_controls);
    _grid = new QGridLayout;
    _column->addLayout(_grid);
    _column->addStretch(1);

    auto placeholder = new QWidget;
    auto placeholderColumn = new QVBoxLayout(placeholder);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    _placeholderGrid = new QGridLayout;
    Zoom::setSpacing(placeholder, _placeholderGrid, 8);
    for (int i = 0; i < 6; ++i) {
        auto bar = new ShimmerLoader(68);
        bar->setBorderRadius(12);
        _placeholders << bar;
    }
    placeholderColumn->addLayout(_placeholderGrid);
    placeholderColumn->addStretch(1);

    _faces = new LoadFaces(list);
    _faces->setLoadingFace(placeholder);
    _faces->setRetryLabel(QStringLiteral("Retry"));
    _faces->setRetryStyle(LoadFaces::RetryStyle::text);
    _faces->setEmptyContent({ QStringLiteral("No connected accounts"), {}, KitIcon::activity,
        KitIcons::svgExists(QStringLiteral("assets/icons/activity.svg"))
            ? QStringLiteral("assets/icons/activity.svg")
            : QString() });
    connect(_faces, &LoadFaces::retryRequested, _model, &YourActivityViewModel::refresh);
    page->addWidget(_faces, 1);

    auto reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
    connect(reload, &ElegantIconButton::activated, _model, &YourActivityViewModel::refresh);
    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("your-activity"), QStringLiteral("Your activity"),
            QStringLiteral("Posts you and I have published, with engagement so far. Tap any row to see the "
                           "full thread."),
            {},
            QStringLiteral(
                "the tweet I drafted Monday morning got 340 likes / 27 replies \u2014 most replies are "
                "negative on healthcare.") } };
    options.showBack = true;
    options.fullBleed = true;
    options.actions = { reload };
    AppScaffold::fill(this, QStringLiteral("Your Activity"), scroll, options);

    connect(_model, &ViewModel::changed, this, &YourActivityPage::render);
    render();
    QMetaObject::invokeMethod(
        this,
        [model = QPointer<YourActivityViewModel>(_model)] {
            if (model)
                model->start();
        },
        Qt::QueuedConnection);
    KitKeys::installRefreshKeys(this, [this] { _model->refresh(); });
}

void YourActivityPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

QList<QWidget*> YourActivityPage::accountCards() const
{
    return _faces->phase() == LoadFaces::Phase::content ? _cards : QList<QWidget*>();
}

void YourActivityPage::render()
{
    const Loadable<QList<SMAccount>>& accounts = _model->state().accounts;
    const bool empty = accounts.valueOr().isEmpty();
    if (!accounts.isLoaded() || empty) {
        if (!accounts.isSettled())
            layoutGrid();
        _faces->show(accounts, empty);
        return;
    }

    _subtitle->setText(_model->subtitle());
    ListControlsDropdown platforms;
    platforms.label = _model->filterLabel();
    platforms.multiSelect = true;
    for (const QString& key : _model->offeredPlatforms()) {
        ListControlsOption option;
        option.value = key;
        option.label = socialPlatformLabel(key);
        option.selected = _model->state().selectedPlatforms.contains(key);
        platforms.options << option;
    }
    const QPointer<YourActivityViewModel> model(_model);
    platforms.onSelected = [model](const QVariant& value) {
        if (model)
            model->togglePlatform(value.toString());
    };
    _controls->setFilters({ platforms });

    // The cards of accounts shown before stay (with their focus); the others
    // are made, and those no longer shown go.
    QHash<QString, QWidget*> previous;
    for (int i = 0; i < _cards.size(); ++i)
        previous.insert(_cardKeys.at(i), _cards.at(i));
    QList<QWidget*> cards;
    QStringList keys;
    for (const SMAccount& account : _model->shownAccounts()) {
        const QString key = cardKey(account);
        QWidget* card = previous.take(key);
        if (!card) {
            const SMAccount copy = account;
            card = socialAccountCard(account, [model, copy] {
                if (model)
                    model->openAccount(copy);
            });
        }
        cards << card;
        keys << key;
    }
    for (QWidget* gone : std::as_const(previous)) {
        _grid->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    if (cards != _cards)
        _columns = 0; // placed again
    _cards = cards;
    _cardKeys = keys;
    layoutGrid();
    _faces->showContent();
}

void YourActivityPage::layoutGrid()
{
    const int columns = socialAccountColumns(width() * 100 / std::max(1, ZoomScope::px(this, 100)));
    if (columns != _placeholderColumns) {
        _placeholderColumns = columns;
        for (QWidget* bar : std::as_const(_placeholders))
            _placeholderGrid->removeWidget(bar);
        for (int i = 0; i < _placeholders.size(); ++i)
            _placeholderGrid->addWidget(_placeholders.at(i), i / columns, i % columns);
    }
    if (columns == _columns)
        return;
    _columns = columns;
    for (QWidget* card : std::as_const(_cards))
        _grid->removeWidget(card);
    _grid->setHorizontalSpacing(ZoomScope::px(this, 12));
    _grid->setVerticalSpacing(ZoomScope::px(this, 16));
    for (int i = 0; i < _cards.size(); ++i)
        _grid->addWidget(_cards.at(i), i / columns, i % columns);
    for (int c = 0; c < 3; ++c)
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
}
