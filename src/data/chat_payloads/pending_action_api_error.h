#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

class HttpError;

// A failed approve or decline of a pending action in a message thread.
class PendingActionApiError : public std::exception {
public:
    // Outcomes the thread's approval cell tells apart.
    static constexpr const char* requiresTemplatePicker = "requires_template_picker";
    static constexpr const char* windowClosed = "window_closed";
    static constexpr const char* paNotPending = "pa_not_pending";

    PendingActionApiError(QString message, std::optional<QString> outcome = std::nullopt,
        std::optional<int> status = std::nullopt);

    // From a failed call: for an HTTP error with a map body, the body's
    // non-empty `message` (else `fallback`), its text `outcome` and the
    // status; for an HTTP error without one, `fallback` and the status; for
    // anything else, `fallback` alone.
    static PendingActionApiError fromDioError(std::exception_ptr error, const QString& fallback);
    static PendingActionApiError fromDioError(const HttpError* error, const QString& fallback);

    const QString& message() const { return _message; }
    const std::optional<QString>& outcome() const { return _outcome; }
    const std::optional<int>& status() const { return _status; }
    // "PendingActionApiError(status=..., outcome=..., message=...)"
    QString toString() const;
    const char* what() const noexcept override { return _what.c_str(); }

private:
    QString _message;
    std::optional<QString> _outcome;
    std::optional<int> _status;
    std::string _what;
};
