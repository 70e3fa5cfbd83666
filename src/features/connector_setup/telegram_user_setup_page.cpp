#include "features/connector_setup/telegram_user_setup_page.h"

#include "features/connector_setup/setup_wizard_frame.h"
#include "shell/app_scaffold.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/primary_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/zoom_scope.h"

#include <QVBoxLayout>

TelegramUserSetupPage::TelegramUserSetupPage(ConnectorSetupServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new TelegramUserSetupViewModel(services.forPage(this), this);
    _frame = new SetupWizardFrame(TelegramUserSetupViewModel::stepCount);
    _frame->addStep(buildFieldStep(QStringLiteral("Connect your Telegram"),
        QStringLiteral(
            "I'll sign in as you so I can keep an eye on your chats and DMs. Enter the phone number your "
            "Telegram account uses — I'll send a login code to your Telegram app."),
        QStringLiteral("Phone number"), QStringLiteral("+91 98765 43210"), &_phone,
        SetupWizardFrame::noteCard(QStringLiteral("Your login stays private and secure. You can disconnect "
                                                  "any time, and revoking the session in Telegram "
                                                  "settings also cuts me off immediately.")),
        QString()));
    _frame->addStep(buildFieldStep(QStringLiteral("Enter the code"),
        QStringLiteral("Telegram just sent a login code to your Telegram app (not SMS). Enter it here."),
        QStringLiteral("Login code"), QStringLiteral("12345"), &_code, nullptr,
        QStringLiteral("Checking your code…")));
    _frame->addStep(buildFieldStep(QStringLiteral("Two-step password"),
        QStringLiteral("Your account has two-step verification on. Enter your Telegram password to finish."),
        QStringLiteral("Telegram password"), QStringLiteral("your two-step password"), &_password, nullptr,
        QStringLiteral("Verifying…")));
    _frame->addStep(buildDoneStep());
    _phone->setKeyboard(ElegantTextField::Keyboard::phone);
    _code->setKeyboard(ElegantTextField::Keyboard::number);
    _password->setKeyboard(ElegantTextField::Keyboard::password);

    AppScaffold::fill(this, QStringLiteral("Connect Telegram"), _frame);

    connect(_frame, &SetupWizardFrame::primaryRequested, _model, &TelegramUserSetupViewModel::primary);
    connect(_frame, &SetupWizardFrame::backRequested, _model, &TelegramUserSetupViewModel::back);
    connect(_done, &PrimaryButton::activated, _model, &TelegramUserSetupViewModel::finish);
    connect(_phone, &ElegantTextField::textChanged, _model, &TelegramUserSetupViewModel::setPhone);
    connect(_code, &ElegantTextField::textChanged, _model, &TelegramUserSetupViewModel::setCode);
    connect(_password, &ElegantTextField::textChanged, _model, &TelegramUserSetupViewModel::setPassword);
    connect(_phone, &ElegantTextField::submitted, _model, &TelegramUserSetupViewModel::sendCode);
    connect(_code, &ElegantTextField::submitted, _model, &TelegramUserSetupViewModel::signIn);
    connect(_password, &ElegantTextField::submitted, _model, &TelegramUserSetupViewModel::verifyPassword);
    connect(_model, &ViewModel::changed, this, &TelegramUserSetupPage::render);
    render();
}

QWidget* TelegramUserSetupPage::buildFieldStep(const QString& title, const QString& sentence,
    const QString& label, const QString& hint, ElegantTextField** field, QWidget* extra,
    const QString& busyText)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 0);
    column->addWidget(new KitLabel(title, TextSpec { 20, 600, 0, 1.3 }, ink(&AppTheme::txtPrimary)));
    Zoom::addSpacing(content, column, 8);
    column->addWidget(new KitLabel(sentence, TextSpec { 16, 400, 0, 1.5 }, ink(&AppTheme::txtSecondary)));
    Zoom::addSpacing(content, column, 24);
    column->addWidget(SetupWizardFrame::fieldLabel(label));
    Zoom::addSpacing(content, column, 8);
    *field = new ElegantTextField(content);
    (*field)->setHint(hint);
    column->addWidget(*field);
    if (extra) {
        Zoom::addSpacing(content, column, 24);
        column->addWidget(extra);
    }
    QWidget* busy = nullptr;
    if (!busyText.isEmpty()) {
        Zoom::addSpacing(content, column, 16);
        busy = SetupWizardFrame::busyBlock(busyText);
        column->addWidget(busy);
    }
    _busyLines << busy;
    Zoom::addSpacing(content, column, 16);
    KitLabel* text = nullptr;
    QWidget* box = SetupWizardFrame::errorBox(&text);
    column->addWidget(box);
    _errorBoxes << box;
    _errorTexts << text;
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

QWidget* TelegramUserSetupPage::buildDoneStep()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    Zoom::setMargins(content, column, 24, 24, 24, 24);
    Zoom::setSpacing(content, column, 0);
    column->addWidget(
        new KitIconView(KitIcon::checkCircleFilled, 40, fixedInk(AppTheme::accent)), 0, Qt::AlignLeft);
    Zoom::addSpacing(content, column, 16);
    column->addWidget(SetupWizardFrame::heading(QStringLiteral("Telegram connected")));
    Zoom::addSpacing(content, column, 8);
    column->addWidget(SetupWizardFrame::lead(QStringLiteral(
        "You're all set — I'll start keeping an eye on your Telegram chats. Nothing else to do here.")));
    Zoom::addSpacing(content, column, 24);
    _done = new PrimaryButton(QStringLiteral("Back to settings"));
    column->addWidget(_done, 0, Qt::AlignLeft);
    column->addStretch(1);
    return SetupWizardFrame::scrollingStep(content);
}

void TelegramUserSetupPage::render()
{
    const TelegramUserSetupState& state = _model->state();
    _frame->setStep(state.step);
    _frame->applyBar(_model->bar());
    for (qsizetype i = 0; i < _errorBoxes.size(); ++i) {
        _errorBoxes[i]->setVisible(state.error.has_value());
        _errorTexts[i]->setText(state.error.value_or(QString()));
        if (_busyLines[i])
            _busyLines[i]->setVisible(state.busy);
    }
    _phone->setReadOnly(state.busy);
    _code->setReadOnly(state.busy);
    _password->setReadOnly(state.busy);
}
