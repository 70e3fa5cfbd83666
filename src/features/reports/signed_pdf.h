#pragma once

#include "features/reports/reports_services.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The texts a page shows around opening a signed PDF link.
struct SignedPdfTexts {
    QString noLinkTitle; // the server gave no link
    QString noLinkMessage;
    std::optional<QString> cannotOpenTitle; // the link cannot be opened; none: nothing is shown
    QString failureTitle; // asking for the link failed; the friendly message follows
};

// Asks for a signed PDF link and opens it outside the app (only an http or
// https address; the link is never fetched here with the bearer token).
// `busy` is told true before and false after, while `guard` lives; nothing
// is shown once `guard` is gone.
QCoro::Task<> openSignedPdf(std::function<QCoro::Task<std::optional<QString>>()> fetchLink,
    ReportsServices services, SignedPdfTexts texts, std::function<void(bool)> busy, QPointer<QObject> guard);
