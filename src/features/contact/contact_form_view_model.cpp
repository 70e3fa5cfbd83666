#include "features/contact/contact_form_view_model.h"

#include "base/async.h"
#include "config/brand_config.h"
#include "data/account/user.h"
#include "net/http_error.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

#include <exception>

ContactFormViewModel::ContactFormViewModel(ContactServices services, Effects effects, QObject* parent)
    : StateViewModel(parent)
    , _services(std::move(services))
    , _effects(std::move(effects))
{
    if (const std::optional<User> user = _services.user()) {
        _state.email = user->email;
        _state.name = user->name.value_or(QString());
        _state.phone = user->phone.value_or(QString());
    }
}

bool ContactFormViewModel::isLikelyEmail(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && pattern.match(trimmed).hasMatch();
}

QString ContactFormViewModel::whatsAppText(const QString& name, const QString& email, const QString& message)
{
    QStringList parts;
    if (!name.isEmpty())
        parts << QStringLiteral("From: ") + name;
    if (!email.isEmpty())
        parts << QStringLiteral("Email: ") + email;
    if (!message.isEmpty())
        parts << message;
    return parts.join(QStringLiteral("\n\n"));
}

QUrl ContactFormViewModel::whatsAppLink(const QString& supportNumber, const QString& text)
{
    QUrl link(QStringLiteral("https://wa.me/"));
    QString digits = supportNumber;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    link.setPath(QLatin1Char('/') + digits);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("text"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    link.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return link;
}

QString ContactFormViewModel::failureText(const std::exception& error)
{
    const auto* http = dynamic_cast<const HttpError*>(&error);
    if (!http)
        return QStringLiteral("Failed to send. Please try again.");
    if (http->isNetworkFailure() || http->isTimeout())
        return QStringLiteral("You appear to be offline. Check your connection and try again.");
    const int status = http->status().value_or(0);
    if (status == 429)
        return QStringLiteral("Too many submissions from this network. Please try again in a few minutes.");
    if (status >= 500)
        return QStringLiteral("Our service is having trouble — please try again shortly.");
    if (status >= 400) {
        if (const std::optional<QString> message = json::lenientString(http->body(), "message"))
            return *message;
        return QStringLiteral("Please check your details and try again.");
    }
    return QStringLiteral("Failed to send. Please try again.");
}

void ContactFormViewModel::submit()
{
    if (state().submitting())
        return;
    if (!isLikelyEmail(state().email)) {
        update(&ContactFormState::errorMessage, QStringLiteral("Please enter a valid email"));
        return;
    }
    runDetached(doSubmit());
}

QCoro::Task<> ContactFormViewModel::doSubmit()
{
    QPointer<ContactFormViewModel> self(this);
    _state.submission.begin();
    _state.errorMessage.clear();
    Q_EMIT changed();
    const ContactFormState sending = _state;
    QString name = sending.name;
    if (name.trimmed().isEmpty()) {
        if (const std::optional<User> user = _services.user())
            name = user->name.value_or(QString());
    }
    std::optional<QString> failure;
    try {
        co_await _services.submitContact(sending.email, sending.message, name, sending.phone);
    } catch (const std::exception& e) {
        failure = failureText(e);
    }
    if (!self)
        co_return;
    if (failure) {
        _state.errorMessage = *failure;
        _state.submission.set({});
        Q_EMIT changed();
        co_return;
    }
    _state.submission.set({});
    Q_EMIT changed();
    _effects.presenter.success(QStringLiteral("Thanks — we'll get back to you shortly"));
    if (_effects.close)
        _effects.close();
}

void ContactFormViewModel::sendWhatsApp()
{
    const ContactFormState& s = state();
    const QString text = whatsAppText(s.name.trimmed(), s.email.trimmed(), s.message.trimmed());
    if (!_services.open(whatsAppLink(BrandConfig::supportWhatsAppNumber(), text)))
        _effects.presenter.error(QStringLiteral("Could not open WhatsApp"));
}
