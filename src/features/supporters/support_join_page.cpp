#include "features/supporters/support_join_page.h"

#include "features/supporters/support_link_view_models.h"
#include "features/supporters/supporters_texts.h"
#include "features/supporters/supporters_widgets.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/load_faces.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"

#include <QStackedWidget>
#include <QVBoxLayout>

SupportJoinPage::SupportJoinPage(QString cardId, SupportersServices services, QWidget* parent)
    : QWidget(parent)
{
    using namespace supporters_widgets;
    _vm = new SupportJoinViewModel(std::move(cardId), services.forPage(this), this);
    auto* body = new QWidget;
    body->setMaximumWidth(px(this, 560));
    QVBoxLayout* layout = column(body, px(this, 14), px(this, 16));
    _faces = new LoadFaces;
    _faces->setRetryLabel(QStringLiteral("Try Again"));
    connect(_faces, &LoadFaces::retryRequested, _vm, &SupportJoinViewModel::load);
    // The page's two faces once loaded: the pledge, then its confirmation.
    _steps = new QStackedWidget;

    auto* initial = new QWidget;
    QVBoxLayout* i = column(initial, px(this, 14));
    auto* leader = new QWidget;
    QVBoxLayout* l = column(leader, px(this, 10));
    _avatar = new SupportersAvatar(96);
    l->addWidget(_avatar, 0, Qt::AlignHCenter);
    _name = label(QString(), KitText::heading);
    _name->setAlignment(Qt::AlignHCenter);
    l->addWidget(_name);
    _introduction = secondary(QString());
    _introduction->setAlignment(Qt::AlignHCenter);
    l->addWidget(_introduction);
    KitLabel* show = label(
        QStringLiteral("Show your support for this leader"), KitText::subtitle, ink(&AppTheme::txtSecondary));
    show->setAlignment(Qt::AlignHCenter);
    l->addWidget(show);
    i->addWidget(card(leader));
    _pledge = new PrimaryButton(QStringLiteral("Pledge My Support"));
    _pledge->setFillWidth(true);
    i->addWidget(_pledge);
    i->addStretch();
    _steps->addWidget(initial);

    auto* success = new QWidget;
    QVBoxLayout* s = column(success, px(this, 12));
    s->addStretch();
    auto* tick = new KitLabel(QStringLiteral("✓"), KitText::figure, ink(&AppTheme::successClr));
    s->addWidget(tick, 0, Qt::AlignHCenter);
    KitLabel* done = label(QStringLiteral("Successfully Confirmed!"), KitText::heading);
    done->setAlignment(Qt::AlignHCenter);
    s->addWidget(done);
    _successText = secondary(QString());
    _successText->setAlignment(Qt::AlignHCenter);
    s->addWidget(_successText);
    _upgrade = new PrimaryButton(QStringLiteral("Register as Office Bot"));
    _upgrade->setFillWidth(true);
    s->addWidget(_upgrade);
    auto* home = new PrimaryButton(QStringLiteral("Go to Home"));
    home->setFillWidth(true);
    s->addWidget(home);
    s->addStretch();
    _steps->addWidget(success);
    _faces->setContent(_steps);
    layout->addWidget(_faces, 1);
    fill(this, rootFrame(this, QStringLiteral("Support Leader"), body));
    connect(_pledge, &PrimaryButton::activated, _vm, &SupportJoinViewModel::pledge);
    connect(_upgrade, &PrimaryButton::activated, _vm, &SupportJoinViewModel::registerAsOfficeBot);
    connect(home, &PrimaryButton::activated, _vm, &SupportJoinViewModel::goHome);
    connect(_vm, &ViewModel::changed, this, &SupportJoinPage::render);
    render();
    _vm->load();
}

void SupportJoinPage::render()
{
    using namespace supporters_widgets;
    const SupportJoinState& s = _vm->state();
    _pledge->setEnabled(!s.working);
    _pledge->setText(s.working ? QStringLiteral("…") : QStringLiteral("Pledge My Support"));
    _upgrade->setEnabled(!s.working);
    if (!s.card.isLoaded()) {
        _faces->show(s.card, false);
        return;
    }
    if (s.actionError) {
        _faces->setFailed(*s.actionError);
        return;
    }
    if (s.pledged) {
        _successText->setText(_vm->successText());
        _steps->setCurrentIndex(1);
        _faces->showContent();
        return;
    }
    const std::optional<supporters::TarvenixCard>& card = _vm->card();
    const std::optional<supporters::CardLeaderInfo> leader = card ? card->leader : std::nullopt;
    const QString name = leader && !leader->name.isEmpty() ? leader->name : QStringLiteral("This leader");
    _avatar->setLetters(supporters::firstLetter(leader ? leader->name : QString()));
    _avatar->setImageUrl(leader ? leader->avatarUrl : std::nullopt);
    _name->setText(name);
    _introduction->setVisible(leader && leader->introduction && !leader->introduction->isEmpty());
    _introduction->setText(leader ? leader->introduction.value_or(QString()) : QString());
    _steps->setCurrentIndex(0);
    _faces->showContent();
}
