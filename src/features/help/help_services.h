#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DioClient;

// The help feature's seam: a default-constructed value uses the
// application's services; tests replace single members.
struct HelpServices {
    // The general API host's client; unset: the shared one.
    DioClient* client = nullptr;
    // Has the server build the supporter invite PDF: the signed link of the
    // reply ("data" then "signedUrl"), nothing when the reply has none.
    // Throws on failure. Unset: requestSupporterInvitePdf over `client`.
    std::function<QCoro::Task<std::optional<QString>>()> invitePdf;
    // Unset: the desktop's handler.
    std::function<bool(const QUrl& address)> openExternal;
    // Puts a text on the clipboard; unset: the application's clipboard.
    std::function<void(const QString& text)> copyText;
    // Unset members: the kit's toasts over the page.
    FeaturePresenter presenter;

    QCoro::Task<std::optional<QString>> requestInvitePdf() const;
    bool open(const QUrl& address) const;
    void copy(const QString& text) const;
};

// POST "/supporters/onboarding-pdf" (no body) through `client`: the reply's
// "data" member's "signedUrl", nothing when any part is missing or no text.
QCoro::Task<std::optional<QString>> requestSupporterInvitePdf(DioClient* client);
