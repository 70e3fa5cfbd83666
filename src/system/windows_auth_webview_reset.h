#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

// Deletes the embedded browser's data folder ("EBWebView" in the user's own
// "vesk/sign-in-browser" folder of the local application data, which only
// the user may enter) so that the next web sign-in window starts without the
// previous account's cookies and stored sign-in. The browser creates the
// folder again when it next opens. The delete removes symbolic links
// themselves and never what they point to.
class WindowsAuthWebviewReset {
public:
    static constexpr int maxAttempts = 3;
    static constexpr int retryDelayMs = 300;

    // Up to three attempts, 300 ms apart, waiting on the event loop between
    // them. A missing folder ends the call at once. After the third failed
    // attempt it writes "[WindowsAuthWebviewReset] clear failed (non-fatal): "
    // + the error and ends; it never throws.
    static QCoro::Task<> clear();

    // The folder clear() deletes. Makes its parent folder (owner-only, 0700)
    // when missing and tightens it when it is not.
    static QString dataFolder();

    // Deletes a folder with everything in it; gives the error text on failure.
    using FolderRemover = std::function<std::optional<QString>(const QString& path)>;
    // Tests only: replaces the deletion (nothing: the real one).
    static void setFolderRemoverForTesting(FolderRemover remover);
};
