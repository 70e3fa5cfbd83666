#pragma once

#include <QString>

#include <exception>
#include <optional>

class HttpError;

// The one follow-up a friendly error offers.
enum class FriendlyErrorCta { retry, signIn, reconnect, none };

// A failure said for the user: a headline, one or two sentences and at most
// one action. `provider` is set only with the action reconnect.
struct FriendlyError {
    QString title;
    QString message;
    FriendlyErrorCta action = FriendlyErrorCta::retry;
    std::optional<QString> provider;
};

// Turns any failure into a FriendlyError. `whatFailed` names what was being
// loaded ("I had trouble loading " + whatFailed). An exception that carries a
// transport failure (CarriesHttpError) is read as that failure.
FriendlyError translateError(
    std::exception_ptr error, const std::optional<QString>& whatFailed = std::nullopt);
FriendlyError translateError(
    const std::exception& error, const std::optional<QString>& whatFailed = std::nullopt);

// The message line of translateError, for a toast.
QString friendlyErrorMessage(
    std::exception_ptr error, const std::optional<QString>& whatFailed = std::nullopt);
QString friendlyErrorMessage(
    const std::exception& error, const std::optional<QString>& whatFailed = std::nullopt);

// A provider key in title case: "google_ads" → "Google Ads", "x-twitter" →
// "X Twitter".
QString providerTitleCase(const QString& provider);
