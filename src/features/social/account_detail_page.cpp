#include "features/social/account_detail_page.h"

#include "base/async.h"
#include "features/social/account_detail_view_model.h"
#include "features/social/post_video_dialog.h"
#include "features/social/social_wording.h"
#include "shell/app_scaffold.h"
#include "shell/shell_slots.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_icons.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/shimmer_loader.h"
#include "ui/kit/text_action_button.h"
#include "ui/social/profile_header.h"
#include "ui/social/social_post_list.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"
#include "workspace/artifact_panel/artifact_panel_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

AccountDetailPage::AccountDetailPage(QString platform, QString platformUserId,
    std::optional<QString> focusPostId, SocialServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    _services.presenter = _services.presenter.orKitOver(this);
    _model = new AccountDetailViewModel(
        _services, std::move(platform), std::move(platformUserId), std::move(focusPostId), this);

    AppScaffoldOptions options;
    options.showBack = true;
    options.fullBleed = true;
    options.maxContentWidth = 100000;
    QWidget* body = nullptr;
    if (_model->isSupported()) {
        auto reload = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Reload"));
        connect(
            reload, &ElegantIconButton::activated, this, [model = QPointer<AccountDetailViewModel>(_model)] {
                if (model)
                    runDetached(model->refresh());
            });
        options.actions = { reload };
        _scroll = KitLayouts::plainScrollArea(new QScrollArea);
        _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _content = new QWidget;
        _column = new QVBoxLayout(_content);
        _column->setSpacing(0);
        _posts = new SocialPostList(
            _services.moderationPort(), _services.presenter, [] { return QDateTime::currentDateTime(); });
        SocialPostList::Media media;
        media.openVideo = [](QWidget* from, QString url) {
            // Expanded windows play it in the side panel, narrower ones over the window.
            QWidget* window = from ? from->window() : nullptr;
            if (!window)
                return;
            if (window->width() >= ZoomScope::px(window, 840)) {
                if (ArtifactPanelController* panel = ShellSlots::instance().artifactPanelController)
                    panel->openVideo(url);
                return;
            }
            PostVideoDialog::open(from, url);
        };
        _posts->setMedia(media);
        _scroll->setWidget(_content);
        body = _scroll;
    } else {
        body = buildUnsupported();
    }
    AppScaffold::fill(this, _model->title(), body, options);

    if (_model->isSupported()) {
        connect(_model, &ViewModel::changed, this, &AccountDetailPage::render);
        render();
        QMetaObject::invokeMethod(
            this,
            [model = QPointer<AccountDetailViewModel>(_model)] {
                if (model)
                    model->start();
            },
            Qt::QueuedConnection);
    }
    KitKeys::installRefreshKeys(this, [this] {
        if (_model->isSupported())
            runDetached(_model->refresh());
    });
}

void AccountDetailPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!_column)
        return;
    // The content stays centred and at most 800 wide, 24 off each side.
    const int logical = width() * 100 / std::max(1, ZoomScope::px(this, 100));
    const int side = std::max(24, (logical - 800) / 2);
    Zoom::setMargins(_content, _column, side, 20, side, 20);
}

QWidget* AccountDetailPage::buildUnsupported()
{
    auto box = new QWidget;
    auto column = new QVBoxLayout(box);
    Zoom::setSpacing(box, column, 12);
    column->addStretch(1);
    auto tile = new ElegantCard(
        CardStyle { KitInsets::all(18), 32, ElegantElevation::flat, ink(&AppTheme::bgTertiary) });
    auto icon = new KitIconView(socialPlatformGlyph(_model->platform(), QStringLiteral("activity")), 28,
        ink(&AppTheme::txtSecondary));
    const QString asset = socialPlatformIcon(_model->platform(), QStringLiteral("activity"));
    if (KitIcons::svgExists(asset))
        icon->setSvg(asset);
    tile->setChild(icon);
    tile->setFixedSize(ZoomScope::px(box, 64), ZoomScope::px(box, 64));
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto title = new KitLabel(_model->title() + QStringLiteral(" details"), KitText::title);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto soon = new KitLabel(
        QStringLiteral("Detail view coming soon"), KitText::small, ink(&AppTheme::txtSecondary));
    soon->setAlignment(Qt::AlignHCenter);
    column->addWidget(soon);
    column->addStretch(1);
    return box;
}

QWidget* AccountDetailPage::buildProfile()
{
    const AccountDetailState& state = _model->state();
    if (!state.profile.isSettled()) {
        auto card = new ElegantCard(CardStyle { KitInsets::all(20), 16 });
        auto row = new QHBoxLayout;
        Zoom::setSpacing(card, row, 16);
        auto circle = new ShimmerLoader(56);
        circle->setShape(ShimmerLoader::Shape::circle);
        circle->setFixedWidth(ZoomScope::px(card, 56));
        row->addWidget(circle);
        auto bars = new QVBoxLayout;
        Zoom::setSpacing(card, bars, 8);
        auto first = new ShimmerLoader(16);
        first->setBlockWidth(140);
        auto second = new ShimmerLoader(12);
        second->setBlockWidth(200);
        bars->addStretch(1);
        bars->addWidget(first);
        bars->addWidget(second);
        bars->addStretch(1);
        row->addLayout(bars, 1);
        card->bodyLayout()->addLayout(row);
        return card;
    }
    if (state.profile.hasFailed()) {
        auto card = new ElegantCard(CardStyles::flat);
        auto row = new QHBoxLayout;
        Zoom::setSpacing(card, row, 12);
        row->addWidget(new KitIconView(KitIcon::alertTriangle, 20, ink(&AppTheme::warningClr)));
        row->addWidget(new KitLabel(state.profile.error(), KitText::small, ink(&AppTheme::txtSecondary)), 1);
        auto retry = new TextActionButton(QStringLiteral("Retry"), nullptr, TextActionButtonStyles::accent);
        connect(retry, &TextActionButton::activated, _model, &AccountDetailViewModel::retryProfile);
        row->addWidget(retry);
        card->bodyLayout()->addLayout(row);
        return card;
    }
    if (const auto view = _model->profileView())
        return new ProfileHeader(view->avatarUrl, view->name, view->subtitle, view->stats);
    return new QWidget;
}

void AccountDetailPage::render()
{
    if (_profile) {
        _profile->hide();
        _profile->deleteLater();
    }
    _profile = buildProfile();
    while (_column->count() > 0)
        delete _column->takeAt(0); // the items; the widgets stay
    _column->addWidget(_profile);
    _column->addSpacing(ZoomScope::px(this, 24));
    _column->addWidget(_posts);
    _column->addSpacing(ZoomScope::px(this, 24));
    _column->addStretch(1);

    const AccountDetailState& state = _model->state();
    SocialPostListModel::Parameters parameters;
    parameters.platform = _model->platform();
    parameters.platformUserId = _model->platformUserId();
    if (_model->isFacebook()) {
        for (const FacebookPost& post : state.facebookPosts)
            parameters.posts << SocialPostSource { post };
    } else {
        for (const InstagramPost& post : state.instagramPosts)
            parameters.posts << SocialPostSource { post };
    }
    parameters.postsVersion = state.postsVersion;
    parameters.load = state.posts;
    parameters.focusPostId = _model->focusPostId();
    const QPointer<AccountDetailViewModel> model(_model);
    _posts->setParameters(std::move(parameters), [model] {
        if (model)
            model->retryPosts();
    });
}
