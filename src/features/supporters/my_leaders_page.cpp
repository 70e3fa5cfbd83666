#include "features/supporters/my_leaders_page.h"

#include "features/supporters/edit_support_page.h"
#include "features/supporters/my_leaders_view_models.h"
#include "features/supporters/qr_image.h"
#include "features/supporters/supporters_widgets.h"
#include "navigation/router.h"
#include "shell/app_scaffold.h"
#include "ui/content/leader_card.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

MyLeadersPage::MyLeadersPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    SupportersServices s = services.forPage(this);
    if (!s.editSupport) {
        QPointer<QWidget> guard(this);
        const SupportersServices base = services;
        s.editSupport = [guard, base](EditSupportTarget target) -> QCoro::Task<std::any> {
            Router* router = routerFor(guard);
            if (!router)
                co_return std::any();
            co_return co_await router->pushPage(new EditSupportPage(target, base));
        };
    }
    _vm = new MyLeadersViewModel(s, this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 12));
    _faces = new LoadFaces;
    _faces->setLoadingFace(skeletonRows(3, 120));
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &MyLeadersViewModel::load);
    auto* scan = new PrimaryButton(QStringLiteral("Scan QR Code"));
    connect(scan, &PrimaryButton::activated, _vm, &MyLeadersViewModel::scanQrCode);
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("Not supporting anyone yet");
    empty.body = QStringLiteral("Scan a Vesk Card to pledge your support to a leader");
    empty.icon = KitIcon::crown;
    _faces->setEmptyContent(empty);
    _faces->setEmptyAction(scan);
    auto* list = new QWidget;
    _cards = column(list, px(this, 12));
    _faces->setContent(scrolling(list));
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("my-leaders"), QStringLiteral("Support"),
            QStringLiteral(
                "Leaders you've backed — when they ask you to post or share, it lands with everything else "
                "awaiting your approval."),
            QStringLiteral("Who do you"),
            QStringLiteral("the two senior politicians whose campaigns you regularly amplify.") } };
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("My Leaders"), body, options);
    connect(_vm, &ViewModel::changed, this, &MyLeadersPage::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void MyLeadersPage::render()
{
    using namespace supporters_widgets;
    const MyLeadersState& s = _vm->state();
    const QList<Json> leaders = s.leaders.valueOr();
    if (!s.leaders.isLoaded() || leaders.isEmpty()) {
        _faces->show(s.leaders, leaders.isEmpty());
        return;
    }
    KitLayouts::clear(_cards, KitLayouts::Removal::later);
    for (const Json& leader : leaders) {
        SupportRelation relation;
        try {
            relation = SupportRelation::fromJson(leader);
        } catch (...) {
            continue;
        }
        // The card loads local paths too; a leader's avatar loads only from the web.
        if (relation.leader.avatar
            && !supporters::isFetchableImageUrl(QUrl(relation.leader.avatar->trimmed())))
            relation.leader.avatar.reset();
        const Json copy = leader;
        auto* leaderCard = new LeaderCard(relation, [this, copy] { _vm->edit(copy); });
        connect(leaderCard, &LeaderCard::navigationRequested, this, [this](const QString& location) {
            if (Router* router = Router::of(this))
                router->push(location);
        });
        _cards->addWidget(leaderCard);
    }
    _cards->addStretch();
    _faces->show(s.leaders, false);
}
