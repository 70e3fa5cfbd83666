#include "features/supporters/my_vesk_card_page.h"

#include "features/supporters/support_link_view_models.h"
#include "features/supporters/supporters_texts.h"
#include "features/supporters/supporters_widgets.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/kit/elegant_icon_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/refresh_keys.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

MyVeskCardPage::MyVeskCardPage(SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new MyVeskCardViewModel(services.forPage(this), this);
    auto* body = new QWidget;
    QVBoxLayout* layout = column(body, px(this, 16));
    _faces = new LoadFaces;
    _faces->setLoadingFace(skeletonRows(1, 360));
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &CardController::load);
    _generate = new PrimaryButton(QStringLiteral("Generate card"));
    ElegantEmptyState::Content empty;
    empty.title = QStringLiteral("No Vesk Card yet");
    empty.body = QStringLiteral("Generate your unique Vesk Card to recruit supporters.");
    empty.icon = KitIcon::qrCode;
    _faces->setEmptyContent(empty);
    _faces->setEmptyAction(_generate);
    auto* preview = new QWidget;
    QVBoxLayout* p = column(preview, px(this, 12));
    _avatar = new SupportersAvatar(64);
    p->addWidget(_avatar, 0, Qt::AlignHCenter);
    _leaderName = label(QString(), KitText::title);
    _leaderName->setAlignment(Qt::AlignHCenter);
    p->addWidget(_leaderName);
    _introduction = secondary(QString());
    _introduction->setMaxLines(2);
    _introduction->setAlignment(Qt::AlignHCenter);
    p->addWidget(_introduction);
    _qr = new QrView;
    p->addWidget(_qr, 0, Qt::AlignHCenter);
    p->addSpacing(px(this, 8));
    // Side by side, centred; one above the other where the page is narrow
    // (beside an open document), so that neither label is ever cut.
    auto* actionsHolder = new QWidget;
    auto* actions = new KitFlowLayout(actionsHolder, px(this, 24), px(this, 4));
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setBlockCentred(true);
    auto* copy = new TextActionButton(QStringLiteral("Copy Link"));
    copy->setIcon(KitIcon::copy);
    auto* download = new TextActionButton(QStringLiteral("Download"));
    download->setIcon(KitIcon::download);
    actions->addWidget(copy);
    actions->addWidget(download);
    p->addWidget(actionsHolder);
    p->addWidget(secondary(QStringLiteral("Share this link to recruit supporters")), 0, Qt::AlignHCenter);
    TextSpec mono = KitText::small;
    mono.mono = true;
    _link = new KitLabel(QString(), mono, ink(&AppTheme::txtPrimary));
    _link->setMaxLines(1);
    _link->setAlignment(Qt::AlignHCenter);
    p->addWidget(_link);
    auto* previewCard = card(preview);
    previewCard->setMaximumWidth(px(this, 560));
    auto* previewHolder = new QWidget;
    QVBoxLayout* ph = column(previewHolder);
    ph->addWidget(previewCard, 0, Qt::AlignHCenter);
    ph->addStretch();
    _faces->setContent(previewHolder);
    layout->addWidget(_faces, 1);

    AppScaffoldOptions options { .introCard
        = PageIntroContent { QStringLiteral("nuvoro-card"), QStringLiteral("Your Vesk Card"),
            QStringLiteral(
                "A QR code that opens a public page of you — share at events to grow your supporter base."),
            QString(),
            QStringLiteral("printed on the back of your business card, or shown at the door of your next "
                           "public event.") } };
    options.showBack = true;
    options.scrollable = true;
    _regenerate = new ElegantIconButton(KitIcon::refresh, QStringLiteral("Regenerate Card"));
    options.actions = { _regenerate };
    _scaffold = AppScaffold::fill(this, QStringLiteral("My Vesk Card"), body, options);
    connect(_regenerate, &ElegantIconButton::activated, _vm, &CardController::regenerate);
    connect(_generate, &PrimaryButton::activated, _vm, &CardController::generate);
    connect(copy, &TextActionButton::activated, this,
        [this] { _vm->copyLink(QStringLiteral("Support link copied")); });
    connect(download, &TextActionButton::activated, _vm, &MyVeskCardViewModel::download);
    connect(_vm, &ViewModel::changed, this, &MyVeskCardPage::render);
    KitKeys::installRefreshKeys(this, [this] { _vm->load(); });
    render();
    _vm->load();
}

void MyVeskCardPage::render()
{
    const CardState& s = _vm->state();
    const std::optional<supporters::TarvenixCard>& card = _vm->card();
    // Through the scaffold: the shell's bar shows every action it holds.
    _scaffold->setActionShown(_regenerate, card.has_value() && s.card.isSettled());
    _generate->setText(s.generating ? QStringLiteral("Generating…") : QStringLiteral("Generate card"));
    _generate->setEnabled(!s.generating);
    if (s.card.isLoaded() && card) {
        const std::optional<supporters::CardLeaderInfo>& leader = card->leader;
        _avatar->setVisible(leader && leader->avatarUrl);
        if (leader) {
            _avatar->setLetters(supporters::firstLetter(leader->name));
            _avatar->setImageUrl(leader->avatarUrl);
        }
        _leaderName->setVisible(leader.has_value());
        _leaderName->setText(leader ? leader->name : QString());
        _introduction->setVisible(leader && leader->introduction);
        _introduction->setText(leader ? leader->introduction.value_or(QString()) : QString());
        _qr->setCard(card);
        _link->setText(card->supportLink);
    }
    _faces->show(s.card, !card);
}
