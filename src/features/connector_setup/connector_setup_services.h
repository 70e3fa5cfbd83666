#pragma once

#include <any>
#include <functional>

class DioClient;
class QWidget;
class SetupClipboard;
class SetupFileSource;

// The connector setup feature's seam: a default-constructed value uses the
// application's client and router; tests replace single members (forPage
// fills the unset ones for a page).
struct ConnectorSetupServices {
    // Unset: DioClient::instance().
    DioClient* client = nullptr;
    // Closes the page with a result; unset: nothing.
    std::function<void(std::any result)> pop;
    // Unset: SetupFileSource::desktop().
    SetupFileSource* files = nullptr;
    // Unset: SetupClipboard::desktop().
    SetupClipboard* clipboard = nullptr;

    DioClient* http() const;
    SetupFileSource& fileSource() const;
    SetupClipboard& clipboardAccess() const;
    void close(std::any result) const;

    // A copy whose unset members act on `page`'s router.
    ConnectorSetupServices forPage(QWidget* page) const;
};
