#include "ui/recipient_ask/recipient_ask.h"

#include "base/async.h"
#include "data/core/contact_validators.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_card.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {

std::optional<QString> valueFor(const RecipientAskSuggestion& suggestion, bool phone)
{
    const std::optional<QString>& value = phone ? suggestion.phone : suggestion.email;
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    return value->trimmed();
}

QCoro::Task<bool> recipientAskConfirmOver(QPointer<QWidget> card, QString title, QString body)
{
    if (!card)
        co_return false;
    ElegantConfirmOptions options;
    options.body = body;
    options.cancelLabel = QStringLiteral("Not now");
    const std::optional<bool> answer
        = co_await showElegantConfirm(card, title, QStringLiteral("Use this"), options);
    co_return answer.value_or(false);
}

} // namespace

RecipientAsk::RecipientAsk(Options options, QWidget* parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ElegantCard(this);
    card->setAccentColour(QColor::fromRgba(AppTheme::accent));
    outer->addWidget(card);

    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 10));
    layout->addWidget(new KitLabel(headline(), KitText::subtitle));

    const QList<RecipientAskSuggestion> shown = shownSuggestions();
    if (!shown.isEmpty()) {
        auto* chipRow = new QWidget;
        auto* flow = new KitFlowLayout(chipRow, ZoomScope::px(this, 8), ZoomScope::px(this, 8));
        for (const RecipientAskSuggestion& suggestion : shown) {
            auto* chip = new CleanButton(suggestion.label + QStringLiteral(" · ")
                    + valueFor(suggestion, isPhone()).value_or(QString()),
                CleanButtonVariant::outline);
            flow->addWidget(chip);
            _chips << chip;
            connect(
                chip, &CleanButton::activated, this, [this, suggestion] { runDetached(adopt(suggestion)); });
        }
        layout->addWidget(chipRow);
    }

    _field = new ElegantTextField(column);
    _field->setHint(isPhone() ? QStringLiteral("Phone number") : QStringLiteral("Email address"));
    _field->setKeyboard(isPhone() ? ElegantTextField::Keyboard::phone : ElegantTextField::Keyboard::email);
    connect(_field, &ElegantTextField::textChanged, this, &RecipientAsk::onTyped);
    connect(_field, &ElegantTextField::submitted, this, [this] { save(); });
    layout->addWidget(_field);

    _error = new KitLabel(_options.error, KitText::small, fixedInk(AppTheme::errorRed));
    _error->setVisible(!_options.error.isEmpty());
    layout->addWidget(_error);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ZoomScope::px(this, 12));
    buttons->addStretch(1);
    _notNow = new TextActionButton(QStringLiteral("Not now"));
    _save = new PrimaryButton(QStringLiteral("Save"));
    buttons->addWidget(_notNow);
    buttons->addWidget(_save);
    layout->addLayout(buttons);
    connect(_notNow, &TextActionButton::activated, this, [this] {
        if (!_options.busy)
            Q_EMIT cancelled();
    });
    connect(_save, &PrimaryButton::activated, this, [this] { save(); });

    card->setChild(column);
    applyEnabled();
}

QString RecipientAsk::displayName() const
{
    const QString name = _options.recipientName.trimmed();
    return name.isEmpty() ? QStringLiteral("this contact") : name;
}

QString RecipientAsk::headline() const
{
    return (isPhone() ? QStringLiteral("I don't have a number for ")
                      : QStringLiteral("I don't have an email address for "))
        + displayName() + QStringLiteral(" yet.");
}

QList<RecipientAskSuggestion> RecipientAsk::shownSuggestions() const
{
    QList<RecipientAskSuggestion> out;
    for (const RecipientAskSuggestion& suggestion : _options.suggestions) {
        if (out.size() == 3)
            break;
        if (valueFor(suggestion, isPhone()))
            out << suggestion;
    }
    return out;
}

QString RecipientAsk::confirmTitle() const
{
    return QStringLiteral("Use this ") + (isPhone() ? QStringLiteral("number") : QStringLiteral("address"))
        + QStringLiteral(" for ") + displayName() + u'?';
}

QString RecipientAsk::confirmBody(const RecipientAskSuggestion& suggestion, bool phone)
{
    QString origin = QStringLiteral("Suggested match");
    if (suggestion.source == u"google_workspace" || suggestion.source == u"microsoft")
        origin = QStringLiteral("Found in your contacts");
    else if (suggestion.source == u"vendor")
        origin = QStringLiteral("Found in your records");
    return origin + QStringLiteral(" · ") + valueFor(suggestion, phone).value_or(QString());
}

void RecipientAsk::setBusy(bool busy)
{
    _options.busy = busy;
    applyEnabled();
}

void RecipientAsk::setError(const QString& error)
{
    _options.error = error;
    _error->setText(error);
    _error->setVisible(!error.isEmpty());
}

void RecipientAsk::onTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    _valid = isPhone() ? contact_validators::isDialablePhone(trimmed)
                       : contact_validators::isValidRecipientEmail(trimmed);
    if (trimmed.isEmpty() || _valid)
        _field->setErrorText({});
    else
        _field->setErrorText(isPhone() ? QStringLiteral("That doesn't look like a number we can dial.")
                                       : QStringLiteral("That doesn't look like an email we can use."));
    applyEnabled();
}

void RecipientAsk::applyEnabled()
{
    _field->setEnabled(!_options.busy);
    _notNow->setEnabled(!_options.busy);
    _save->setEnabled(!_options.busy && _valid);
    for (CleanButton* chip : _chips)
        chip->setEnabled(!_options.busy);
}

void RecipientAsk::save()
{
    if (_options.busy || !_valid)
        return;
    RecipientAskAnswer answer;
    const QString value = _field->text().trimmed();
    if (isPhone())
        answer.phone = value;
    else
        answer.email = value;
    Q_EMIT saved(answer);
}

QCoro::Task<> RecipientAsk::adopt(RecipientAskSuggestion suggestion)
{
    if (_options.busy)
        co_return;
    const std::optional<QString> value = valueFor(suggestion, isPhone());
    if (!value)
        co_return;
    QPointer<RecipientAsk> self(this);
    const QString title = confirmTitle();
    const QString body = confirmBody(suggestion, isPhone());
    bool yes = false;
    if (_confirm) {
        auto confirm = _confirm;
        yes = co_await confirm(title, body);
    } else {
        yes = co_await recipientAskConfirmOver(this, title, body);
    }
    if (!self || !yes || _options.busy)
        co_return;
    RecipientAskAnswer answer;
    if (isPhone())
        answer.phone = value;
    else
        answer.email = value;
    answer.adoptedFrom = suggestion.source;
    Q_EMIT saved(answer);
}
