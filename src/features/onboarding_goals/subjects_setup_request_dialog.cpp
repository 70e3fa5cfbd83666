#include "features/onboarding_goals/subjects_setup_request_dialog.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

SetUpRequestDialog::SetUpRequestDialog(const QString& subjectLabel, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SetUpRequestDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ZoomScope::px(this, 12));
    auto* title = new KitLabel(QStringLiteral("Which tool do you use for ") + subjectLabel + QLatin1Char('?'),
        KitText::subtitle.withWeight(600), ink(&AppTheme::txtPrimary), this);
    title->setObjectName(QStringLiteral("setup-request-title"));
    column->addWidget(title);
    column->addWidget(new KitLabel(QStringLiteral("Our team will reach out and get it set up for you."),
        KitText::small, ink(&AppTheme::txtSecondary), this));
    _tool = new ElegantTextField(this);
    _tool->setHint(QStringLiteral("Tool name (optional)"));
    _tool->setLines(1, 1);
    _tool->setAutofocus(true);
    column->addWidget(_tool);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ZoomScope::px(this, 8));
    buttons->addStretch(1);
    _notNow = new TextActionButton(QStringLiteral("Not now"), this);
    buttons->addWidget(_notNow, 0, Qt::AlignVCenter);
    _confirm = new PrimaryButton(QStringLiteral("Confirm"), this);
    buttons->addWidget(_confirm, 0, Qt::AlignVCenter);
    column->addLayout(buttons);
    connect(_notNow, &TextActionButton::activated, this, &SetUpRequestDialog::declined);
    connect(_confirm, &PrimaryButton::activated, this, [this] { Q_EMIT confirmed(_tool->text()); });
    connect(_tool, &ElegantTextField::submitted, this, [this] { Q_EMIT confirmed(_tool->text()); });
}

QCoro::Task<std::optional<QString>> showSetUpRequestDialog(const QWidget* context, QString subjectLabel)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    const auto dialog = createElegantCardDialog<QString>(
        host, DialogFrame { .maxWidth = 420, .inset = OverlayStyles::dialog.windowInset });
    dialog.entry->setObjectName(QStringLiteral("SetUpRequest"));
    const OverlayCloser<QString> closer = dialog.closer();
    auto* body = new SetUpRequestDialog(subjectLabel, dialog.card);
    QObject::connect(
        body, &SetUpRequestDialog::confirmed, body, [closer](const QString& text) { closer.close(text); });
    QObject::connect(body, &SetUpRequestDialog::declined, body, [closer] { closer.dismiss(); });
    dialog.card->bodyLayout()->addWidget(body);
    dialog.entry->open();
    // The entry takes the focus as it opens; the field takes it from there.
    body->toolField()->setFocus(Qt::OtherFocusReason);
    co_return co_await dialog.result();
}
