#include "features/onboarding_discovery/identity_verify_card.h"

#include "base/async.h"
#include "features/onboarding_discovery/discovery_page_parts.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

IdentityVerifyCard::IdentityVerifyCard(OnboardingWalkerApi api, std::optional<IdentityHint> initialHint,
    QString title, QString subtitle, std::function<void()> onConfirmed, QWidget* parent)
    : QWidget(parent)
    , _title(std::move(title))
    , _subtitle(std::move(subtitle))
{
    setObjectName(QStringLiteral("IdentityVerifyCard"));
    const bool fetch = !initialHint;
    _model = new IdentityVerifyModel(std::move(api), std::move(initialHint), this);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    connect(_model, &IdentityVerifyModel::changed, this, &IdentityVerifyCard::render);
    connect(_model, &IdentityVerifyModel::confirmedIdentity, this, [onConfirmed = std::move(onConfirmed)] {
        if (onConfirmed)
            onConfirmed();
    });
    render();
    if (fetch)
        runDetached(_model->fetchHint());
}

void IdentityVerifyCard::render()
{
    const IdentityVerifyState& state = _model->state();
    // Rebuilding while the context field is open would take its focus; it
    // is rebuilt only when the mode changes.
    if (_fieldOpen && state.addingContext && _column->count() > 0) {
        if (auto* look = findChild<PrimaryButton*>(QStringLiteral("identity-look-me-up"))) {
            look->setEnabled(!state.submitting());
            look->setText(
                state.submitting() ? QStringLiteral("Looking you up…") : QStringLiteral("Look me up"));
        }
        if (auto* message = findChild<KitLabel*>(QStringLiteral("identity-context-message"))) {
            message->setText(state.message.value_or(QString()));
            message->setVisible(state.message.has_value());
        }
        return;
    }
    _fieldOpen = state.addingContext;
    discovery_parts::clear(_column);
    if (!_model->visible())
        return;
    auto* card = new ElegantCard;
    card->setPadding(KitInsets::all(24));
    card->setElevation(ElegantElevation::lifted);
    auto* inner = card->bodyLayout();
    Zoom::setSpacing(card, inner, 8);
    inner->addWidget(new KitLabel(_title, KitText::heading, ink(&AppTheme::txtPrimary), card));
    inner->addWidget(new KitLabel(_subtitle, KitText::small, ink(&AppTheme::txtSecondary), card));
    auto* box = new ElegantCard(card);
    box->setPadding(KitInsets::all(16));
    box->setElevation(ElegantElevation::flat);
    Zoom::setSpacing(box, box->bodyLayout(), 8);
    for (const auto& [label, value] : identity_verify::hintRows(*state.hint)) {
        auto* row = new QHBoxLayout;
        auto* name = new KitLabel(label, KitText::captionSemiBold, ink(&AppTheme::txtTertiary), box);
        name->setFixedWidth(ZoomScope::px(box, 80));
        row->addWidget(name);
        row->addWidget(new KitLabel(value, KitText::small, ink(&AppTheme::txtPrimary), box), 1);
        box->bodyLayout()->addLayout(row);
    }
    inner->addWidget(box);
    QPointer<IdentityVerifyCard> self(this);
    if (!state.addingContext) {
        auto* yes = new PrimaryButton(QStringLiteral("Yes, that's me"), card);
        yes->setObjectName(QStringLiteral("identity-confirm"));
        yes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(yes, &PrimaryButton::activated, this, [self] {
            if (self)
                self->_model->confirm();
        });
        inner->addWidget(yes);
        auto* more = new TextActionButton(QStringLiteral("Add more context"), card);
        more->setObjectName(QStringLiteral("identity-add-context"));
        connect(more, &TextActionButton::activated, this, [self] {
            if (self)
                self->_model->openContext();
        });
        inner->addWidget(more, 0, Qt::AlignHCenter);
    } else {
        auto* field = new ElegantTextField(card);
        field->setObjectName(QStringLiteral("identity-context"));
        field->setKeyboard(ElegantTextField::Keyboard::multiline);
        field->setLines(2, 4);
        field->setHint(QStringLiteral("Your name, what you do, and a link if you have one."));
        field->setText(state.context);
        field->setAutofocus(true);
        connect(field, &ElegantTextField::textChanged, this, [self](const QString& text) {
            if (self)
                self->_model->setContext(text);
        });
        inner->addWidget(field);
        auto* message = new KitLabel(
            state.message.value_or(QString()), KitText::small, fixedInk(AppTheme::errorRed), card);
        message->setObjectName(QStringLiteral("identity-context-message"));
        message->setVisible(state.message.has_value());
        inner->addWidget(message);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        auto* cancel = new TextActionButton(QStringLiteral("Cancel"), card);
        cancel->setObjectName(QStringLiteral("identity-cancel"));
        connect(cancel, &TextActionButton::activated, this, [self] {
            if (self && !self->_model->state().submitting())
                self->_model->cancelContext();
        });
        actions->addWidget(cancel);
        auto* look = new PrimaryButton(QStringLiteral("Look me up"), card);
        look->setObjectName(QStringLiteral("identity-look-me-up"));
        look->setEnabled(!state.submitting());
        connect(look, &PrimaryButton::activated, this, [self] {
            if (self)
                runDetached(self->_model->submitContext());
        });
        actions->addWidget(look);
        inner->addLayout(actions);
    }
    _column->addWidget(card);
}
