#include "features/sign_in/account_deletion_page.h"

#include "features/sign_in/account_deletion_view_model.h"
#include "features/sign_in/revealing_notice.h"
#include "features/sign_in/sign_in_page_parts.h"
#include "shell/auth_elements.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/kit_layouts.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb red = AppTheme::errorRed;

// A box with the error notice's fill and border (or, `neutral`, the card
// colour and neutral border) around a column.
class NoticeBox : public QWidget {
public:
    NoticeBox(bool neutral, qreal radius, qreal padding, QWidget* parent)
        : QWidget(parent)
        , _neutral(neutral)
        , _radius(radius)
    {
        _column = new QVBoxLayout(this);
        const int inset = ZoomScope::px(parent, padding);
        _column->setContentsMargins(inset, inset, inset, inset);
        _column->setSpacing(0);
    }
    QVBoxLayout* column() const { return _column; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BoxDecoration box;
        box.fill = _neutral
            ? AppTheme::bgCard(this)
            : QColor::fromRgba(AppTheme::withAlpha8(AppTheme::errorRed, AppTheme::noticeFillAlpha));
        box.border = _neutral
            ? AppTheme::bdrNeutral(this)
            : QColor::fromRgba(AppTheme::withAlpha8(AppTheme::errorRed, AppTheme::noticeBorderAlpha));
        box.borderWidth = 1;
        box.setRadius(_radius * ZoomScope::factorAt(this));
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
        setFixedSize(ZoomScope::px(parent, diameter), ZoomScope::px(parent, drop + diameter));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtSecondary(this));
        const qreal zoom = ZoomScope::factorAt(this);
        painter.drawEllipse(QRectF(0, drop * zoom, diameter * zoom, diameter * zoom));
    }

private:
    // A 5 px dot, 7 px down from the top of the bullet's first line.
    static constexpr qreal diameter = 5;
    static constexpr qreal drop = 7;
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
    layout->setSpacing(ZoomScope::px(parent, 10));
    auto* icon = new KitLabel(QString(QChar(0x26A0)), TextSpec { iconSize, 400, 0, 1.0 }, fixedInk(red), row);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(text, 1);
    return row;
}

} // namespace

AccountDeletionPage::AccountDeletionPage(SignInServices services, QWidget* parent)
    : QWidget(parent)
{
    _model = new AccountDeletionViewModel(std::move(services), this);
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    PageChrome chrome {};
    chrome.title = QStringLiteral("Delete Account");
    chrome.showBack = true;
    _chrome = PageChromeRegistry::instance().push(chrome);

    auto* scroll = KitLayouts::plainScrollArea(new QScrollArea(this));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    const int padding = px(24);
    column->setContentsMargins(padding, padding, padding, padding);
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

    connect(_model, &AccountDeletionViewModel::changed, this, &AccountDeletionPage::render);
    render();
}

AccountDeletionPage::~AccountDeletionPage()
{
    PageChromeRegistry::instance().pop(_chrome);
}

QWidget* AccountDeletionPage::buildWarningStep()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    auto* step = new QWidget;
    QVBoxLayout* column = SignInPageParts::stepColumn(step);

    auto* warning = new NoticeBox(false, 12, 16, step);
    warning->column()->addWidget(iconRow(warning, 24,
        new KitLabel(
            QStringLiteral("Permanent Account Deletion"), TextSpec { 16, 700, 0.2, 1.4 }, fixedInk(red))));
    warning->column()->addSpacing(px(12));
    warning->column()->addWidget(
        new KitLabel(QStringLiteral("This action will permanently delete your account and "
                                    "all associated data. This cannot be undone and there "
                                    "is no way to recover your account."),
            TextSpec { 14, 400, 0.2, 1.5 }, fixedInk(red, 0.85), warning));
    column->addWidget(warning);
    column->addSpacing(px(24));
    column->addWidget(new KitLabel(QStringLiteral("What will be deleted:"), TextSpec { 17, 600, 0.2, 1.4 },
        ink(&AppTheme::txtPrimary), step));
    column->addSpacing(px(12));
    for (const char* text : { "Your profile and personal information", "All conversations and messages",
             "All notes, documents, and tasks", "Your subscription and billing data" }) {
        auto* row = new QHBoxLayout;
        row->setSpacing(px(12));
        row->addWidget(new Dot(step), 0, Qt::AlignTop);
        row->addWidget(new KitLabel(QString::fromUtf8(text), TextSpec { 14, 400, 0.2, 1.4 },
                           ink(&AppTheme::txtSecondary), step),
            1);
        column->addLayout(row);
        column->addSpacing(px(8));
    }
    // 32 px above the notice, 16 px under it; the notice brings the first 16.
    column->addSpacing(px(16));
    _warningError = new RevealingNotice(AuthNotice::Kind::error, 16, step);
    column->addWidget(_warningError);
    column->addSpacing(px(16));
    _delete = dangerButton(QStringLiteral("Delete My Account"), step);
    connect(_delete, &CleanButton::activated, _model, &AccountDeletionViewModel::requestDeletion);
    column->addWidget(_delete);
    return step;
}

QWidget* AccountDeletionPage::buildCodeStep()
{
    const auto px = [this](qreal logical) { return ZoomScope::px(this, logical); };
    auto* step = new QWidget;
    QVBoxLayout* column = SignInPageParts::stepColumn(step);

    auto* sent = new NoticeBox(true, 12, 16, step);
    sent->column()->addWidget(new KitLabel(QStringLiteral("Verification code sent"),
        TextSpec { 16, 600, 0.2, 1.4 }, ink(&AppTheme::txtPrimary)));
    sent->column()->addSpacing(px(8));
    _sentText = new KitLabel({}, TextSpec { 14, 400, 0.2, 1.5 }, ink(&AppTheme::txtSecondary), sent);
    sent->column()->addWidget(_sentText);
    column->addWidget(sent);
    column->addSpacing(px(24));

    TextFieldStyle codeStyle = AuthStyles::field;
    codeStyle.text = TextSpec { 20, 600, 8, 1.2 };
    _code = new ElegantTextField(step, codeStyle);
    _code->setLabel(QStringLiteral("Verification Code"));
    _code->setHint(QStringLiteral("000000"));
    _code->setKeyboard(ElegantTextField::Keyboard::number);
    _code->setMaxLength(AccountDeletionViewModel::codeLength);
    if (auto* line = qobject_cast<QLineEdit*>(_code->editor()))
        line->setAlignment(Qt::AlignHCenter);
    connect(_code, &ElegantTextField::textChanged, _model, &AccountDeletionViewModel::setCode);
    connect(_code, &ElegantTextField::submitted, _model, &AccountDeletionViewModel::confirmDeletion);
    column->addWidget(_code);
    column->addSpacing(px(16));

    auto* irreversible = new NoticeBox(false, 8, 12, step);
    irreversible->column()->addWidget(iconRow(irreversible, 18,
        new KitLabel(
            QStringLiteral("This action is irreversible."), TextSpec { 14, 600, 0.2, 1.4 }, fixedInk(red))));
    column->addWidget(irreversible);
    // 24 px above the notice, 16 px under it; the notice brings 16 of the 24.
    column->addSpacing(px(8));
    _codeError = new RevealingNotice(AuthNotice::Kind::error, 16, step);
    column->addWidget(_codeError);
    column->addSpacing(px(16));
    _confirm = dangerButton(QStringLiteral("Confirm Deletion"), step);
    connect(_confirm, &CleanButton::activated, _model, &AccountDeletionViewModel::confirmDeletion);
    column->addWidget(_confirm);
    column->addSpacing(px(12));
    TextActionButtonStyle goBackStyle = TextActionButtonStyles::standard;
    goBackStyle.label = TextSpec { 14, 500, 0.2, 1.4 };
    goBackStyle.content = fixedInk(AppTheme::secondary, 0.85);
    _goBack = new TextActionButton(QStringLiteral("Go Back"), step, goBackStyle);
    connect(_goBack, &TextActionButton::activated, _model, &AccountDeletionViewModel::goBack);
    column->addWidget(_goBack, 0, Qt::AlignHCenter);
    return step;
}

QString AccountDeletionPage::errorMessage() const
{
    return _model->state().codeSent ? _codeError->message() : _warningError->message();
}

QString AccountDeletionPage::codeSentText() const
{
    return _sentText->text();
}

void AccountDeletionPage::render()
{
    const AccountDeletionPageState& state = _model->state();
    _warningStep->setVisible(!state.codeSent);
    _codeStep->setVisible(state.codeSent);
    _sentText->setText(_model->codeSentText());
    if (_code->text() != state.code)
        _code->setText(state.code);
    _warningError->setMessage(state.codeSent ? QString() : state.errorMessage);
    _codeError->setMessage(state.codeSent ? state.errorMessage : QString());
    for (CleanButton* button : { _delete, _confirm }) {
        button->setLoading(state.submission.isLoading());
        button->setEnabled(!state.submission.isLoading());
    }
    _code->setEnabled(!state.submission.isLoading());
    _goBack->setEnabled(!state.submission.isLoading());
}
