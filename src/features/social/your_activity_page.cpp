#include "features/social/your_activity_page.h"

#include "features/social/social_wording.h"
#include "features/social/your_activity_view_model.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/elegant_list_controls.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/status_pill.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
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

} // namespace

YourActivityPage::YourActivityPage(SocialServices services, QWidget* parent)
    : QWidget(parent)
{
    services.presenter = services.presenter.orKitOver(this);
    _model = new YourActivityViewModel(std::move(services), this);

    auto scroll = KitLayouts::plainScrollArea(new QScrollArea);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto content = new QWidget;
    _column = new QVBoxLayout(content);
    Zoom::setMargins(content, _column, 24, 16, 24, 24);
    scroll->setWidget(content);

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
    auto scaffold = new AppScaffold(QStringLiteral("Your Activity"), scroll, options);
    auto root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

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

void YourActivityPage::render()
{
    if (_shown) {
        _shown->hide();
        _shown->deleteLater();
    }
    _cards.clear();
    _grid = nullptr;
    _controls = nullptr;
    _columns = 0;
    _shown = new QWidget;
    auto column = new QVBoxLayout(_shown);
    column->setContentsMargins(0, 0, 0, 0);
    Zoom::setSpacing(_shown, column, 16);
    _column->addWidget(_shown);

    switch (_model->view()) {
    case YourActivityViewModel::View::loading: {
        auto grid = new QGridLayout;
        Zoom::setSpacing(_shown, grid, 8);
        const int columns = socialAccountColumns(width() * 100 / std::max(1, ZoomScope::px(this, 100)));
        for (int i = 0; i < 6; ++i) {
            auto bar = new ShimmerLoader(68);
            bar->setBorderRadius(12);
            grid->addWidget(bar, i / columns, i % columns);
        }
        column->addLayout(grid);
        column->addStretch(1);
        return;
    }
    case YourActivityViewModel::View::error: {
        column->addStretch(1);
        column->addWidget(
            new KitIconView(KitIcon::alertCircle, 36, ink(&AppTheme::txtTertiary)), 0, Qt::AlignHCenter);
        auto text = new KitLabel(*_model->state().error, KitText::body, ink(&AppTheme::txtSecondary));
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        auto retry = new TextActionButton(QStringLiteral("Retry"), nullptr, TextActionButtonStyles::accent);
        connect(retry, &TextActionButton::activated, _model, &YourActivityViewModel::refresh);
        column->addWidget(retry, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return;
    }
    case YourActivityViewModel::View::empty:
        column->addWidget(
            new ElegantEmptyState({ QStringLiteral("No connected accounts"), {}, KitIcon::activity,
                KitIcons::svgExists(QStringLiteral("assets/icons/activity.svg"))
                    ? QStringLiteral("assets/icons/activity.svg")
                    : QString() }));
        column->addStretch(1);
        return;
    case YourActivityViewModel::View::list:
        break;
    }

    column->addWidget(new KitLabel(_model->subtitle(), KitText::small, ink(&AppTheme::txtSecondary)));
    ElegantListControls::Settings settings;
    settings.embedded = true;
    settings.wideBreakpoint = 640;
    _controls = new ElegantListControls(settings);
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
    column->addWidget(_controls);

    for (const SMAccount& account : _model->shownAccounts()) {
        const SMAccount copy = account;
        _cards << socialAccountCard(account, [model, copy] {
            if (model)
                model->openAccount(copy);
        });
    }
    _grid = new QGridLayout;
    column->addLayout(_grid);
    column->addStretch(1);
    layoutGrid();
}

void YourActivityPage::layoutGrid()
{
    if (!_grid)
        return;
    const int columns = socialAccountColumns(width() * 100 / std::max(1, ZoomScope::px(this, 100)));
    if (columns == _columns && _grid->count() == _cards.size())
        return;
    _columns = columns;
    for (QWidget* card : _cards)
        _grid->removeWidget(card);
    _grid->setHorizontalSpacing(ZoomScope::px(this, 12));
    _grid->setVerticalSpacing(ZoomScope::px(this, 16));
    for (int i = 0; i < _cards.size(); ++i)
        _grid->addWidget(_cards.at(i), i / columns, i % columns);
    for (int c = 0; c < 3; ++c)
        _grid->setColumnStretch(c, c < columns ? 1 : 0);
}
