#include "features/sign_in/account_deletion_page.h"

#include "auth/auth_service.h"
#include "base/async.h"
#include "shell/auth_elements.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

const QString AccountDeletionPage::signOutReason = QStringLiteral("account_deletion");

namespace {

constexpr QRgb red = AppTheme::errorRed;

// A box with the error notice's fill and border (or, `neutral`, the card
// colour and neutral border) around a column.
class NoticeBox : public QWidget {
public:
    NoticeBox(bool neutral, qreal radius, int padding, QWidget* parent)
        : QWidget(parent)
        , _neutral(neutral)
        , _radius(radius)
    {
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(padding, padding, padding, padding);
        _column->setSpacing(0);
    }
    QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BoxDecoration box;
        box.fill = _neutral ? AppTheme::bgCard(this) : QColor::fromRgba(0x0AE53E3E);
        box.border = _neutral ? AppTheme::bdrNeutral(this) : QColor::fromRgba(0x1FE53E3E);
        box.borderWidth = 1;
        box.setRadius(_radius);
        paintDecoration(painter, QRectF(rect()), box);
    }

private:
    bool _neutral;
    qreal _radius;
    QVBoxLayout* _column;
};

class Dot : public QWidget {
public:
    explicit Dot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtSecondary(this));
        painter.drawEllipse(QRectF(0, 7, 5, 5));
    }
};

CleanButton* dangerButton(const QString& label, QWidget* parent)
{
    CleanButtonStyle style = CleanButtonStyles::standard;
    style.label = TextSpec { 16, 600, 0.2, 1.2 };
    auto* button = new CleanButton(label, CleanButtonVariant::outline, parent, style);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QWidget* iconRow(QWidget* parent, qreal iconSize, KitLabel* text)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* icon = new KitLabel(QString(QChar(0x26A0)), TextSpec { iconSize, 400, 0, 1.0 }, fixedInk(red), row);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

AccountDeletionPage::AccountDeletionPage(SignInServices services, QWidget* parent)
    : QWidget(parent)
    , _services(std::move(services))
{
    PageChrome chrome;
    chrome.title = QStringLiteral("Delete Account");
    chrome.showBack = true;
    _chrome = PageChromeRegistry::instance().push(chrome);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    _warningStep = buildWarningStep();
    _codeStep = buildCodeStep();
    column->addWidget(_warningStep);
    column->addWidget(_codeStep);
    column->addStretch(1);
    scroll->setWidget(body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    refresh();
}

AccountDeletionPage::~AccountDeletionPage()
{
    PageChromeRegistry::instance().pop(_chrome);
}

QWidget* AccountDeletionPage::buildWarningStep()
{
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* warning = new NoticeBox(false, 12, 16, step);
    warning->column()->addWidget(iconRow(warning, 24,
        new KitLabel(
            QStringLiteral("Permanent Account Deletion"), TextSpec { 16, 700, 0.2, 1.4 }, fixedInk(red))));
    warning->column()->addSpacing(12);
    warning->column()->addWidget(
        new KitLabel(QStringLiteral("This action will permanently delete your account and "
                                    "all associated data. This cannot be undone and there "
                                    "is no way to recover your account."),
            TextSpec { 14, 400, 0.2, 1.5 }, fixedInk(red, 0.85), warning));
    column->addWidget(warning);
    column->addSpacing(24);
    column->addWidget(new KitLabel(QStringLiteral("What will be deleted:"), TextSpec { 17, 600, 0.2, 1.4 },
        ink(&AppTheme::txtPrimary), step));
    column->addSpacing(12);
    for (const char* text : { "Your profile and personal information", "All conversations and messages",
             "All notes, documents, and tasks", "Your subscription and billing data" }) {
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(new Dot(step), 0, Qt::AlignTop);
        row->addWidget(new KitLabel(QString::fromUtf8(text), TextSpec { 14, 400, 0.2, 1.4 },
                           ink(&AppTheme::txtSecondary), step),
            1);
        column->addLayout(row);
        column->addSpacing(8);
    }
    column->addSpacing(32);
    _warningError = new AuthNotice(AuthNotice::Kind::error, step);
    column->addWidget(_warningError);
    column->addSpacing(16);
    _delete = dangerButton(QStringLiteral("Delete My Account"), step);
    connect(_delete, &CleanButton::activated, this, &AccountDeletionPage::requestDeletion);
    column->addWidget(_delete);
    return step;
}

QWidget* AccountDeletionPage::buildCodeStep()
{
    auto* step = new QWidget;
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* sent = new NoticeBox(true, 12, 16, step);
    sent->column()->addWidget(new KitLabel(QStringLiteral("Verification code sent"),
        TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    sent->column()->addSpacing(8);
    _sentText = new KitLabel({}, TextSpec { 14, 400, 0.2, 1.5 }, ink(&AppTheme::txtSecondary), sent);
    sent->column()->addWidget(_sentText);
    column->addWidget(sent);
    column->addSpacing(24);

    TextFieldStyle codeStyle = AuthStyles::field;
    codeStyle.text = TextSpec { 20, 600, 8, 1.2 };
    _code = new ElegantTextField(step, codeStyle);
    _code->setLabel(QStringLiteral("Verification Code"));
    _code->setHint(QStringLiteral("000000"));
    _code->setKeyboard(ElegantTextField::Keyboard::number);
    _code->setMaxLength(6);
    if (auto* line = qobject_cast<QLineEdit*>(_code->editor()))
        line->setAlignment(Qt::AlignHCenter);
    connect(_code, &ElegantTextField::submitted, this, &AccountDeletionPage::confirmDeletion);
    column->addWidget(_code);
    column->addSpacing(16);

    auto* irreversible = new NoticeBox(false, 8, 12, step);
    irreversible->column()->addWidget(iconRow(irreversible, 18,
        new KitLabel(
            QStringLiteral("This action is irreversible."), TextSpec { 14, 600, 0.2, 1.4 }, fixedInk(red))));
    column->addWidget(irreversible);
    column->addSpacing(24);
    _codeError = new AuthNotice(AuthNotice::Kind::error, step);
    column->addWidget(_codeError);
    column->addSpacing(16);
    _confirm = dangerButton(QStringLiteral("Confirm Deletion"), step);
    connect(_confirm, &CleanButton::activated, this, &AccountDeletionPage::confirmDeletion);
    column->addWidget(_confirm);
    column->addSpacing(12);
    TextActionButtonStyle goBackStyle = TextActionButtonStyles::standard;
    goBackStyle.label = TextSpec { 14, 500, 0.2, 1.4 };
    goBackStyle.content = fixedInk(AppTheme::secondary, 0.85);
    _goBack = new TextActionButton(QStringLiteral("Go Back"), step, goBackStyle);
    connect(_goBack, &TextActionButton::activated, this, &AccountDeletionPage::goBack);
    column->addWidget(_goBack, 0, Qt::AlignHCenter);
    return step;
}

QString AccountDeletionPage::errorMessage() const
{
    return _codeSent ? _codeError->message() : _warningError->message();
}

QString AccountDeletionPage::codeSentText() const
{
    return _sentText->text();
}

void AccountDeletionPage::refresh()
{
    _warningStep->setVisible(!_codeSent);
    _codeStep->setVisible(_codeSent);
    const std::optional<User>& user = _services.authService().currentUser();
    const QString email = user && !user->email.isEmpty() ? user->email : QStringLiteral("your email");
    _sentText->setText(QStringLiteral("We sent a 6-digit code to ") + email
        + QStringLiteral(". Enter it below to confirm deletion."));
    for (CleanButton* button : { _delete, _confirm }) {
        button->setLoading(_loading);
        button->setEnabled(!_loading);
    }
    _code->setEnabled(!_loading);
    _goBack->setEnabled(!_loading);
}

void AccountDeletionPage::requestDeletion()
{
    if (!_loading)
        runDetached(doRequest());
}

void AccountDeletionPage::confirmDeletion()
{
    if (!_loading)
        runDetached(doConfirm());
}

void AccountDeletionPage::goBack()
{
    if (_loading)
        return;
    _codeSent = false;
    _code->setText({});
    _codeError->clear();
    _warningError->clear();
    refresh();
}

QCoro::Task<> AccountDeletionPage::doRequest()
{
    QPointer<AccountDeletionPage> self(this);
    _loading = true;
    _warningError->clear();
    refresh();
    AuthService& auth = _services.authService();
    try {
        co_await auth.requestAccountDeletion();
        if (self)
            self->_codeSent = true;
    } catch (...) {
        if (self)
            self->_warningError->setMessage(
                QStringLiteral("Failed to send verification code. Please try again."));
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}

QCoro::Task<> AccountDeletionPage::doConfirm()
{
    const QString code = _code->text().trimmed();
    if (code.isEmpty()) {
        _codeError->setMessage(QStringLiteral("Please enter the verification code"));
        co_return;
    }
    QPointer<AccountDeletionPage> self(this);
    _loading = true;
    _codeError->clear();
    refresh();
    AuthService& auth = _services.authService();
    try {
        co_await auth.revokeAppleToken();
    } catch (...) { }
    bool confirmed = false;
    try {
        QCoro::Task<> confirm = auth.confirmAccountDeletion(code);
        co_await std::move(confirm);
        confirmed = true;
    } catch (...) {
        if (self)
            self->_codeError->setMessage(
                QStringLiteral("Deletion failed. Please check the code and try again."));
    }
    if (confirmed) {
        QCoro::Task<> signOut = auth.signOut(signOutReason);
        co_await std::move(signOut);
    }
    if (self) {
        self->_loading = false;
        self->refresh();
    }
}
