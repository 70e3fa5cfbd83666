#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

// Two actions support asks a user to take: uploading the file log, and
// copying the account's user id or the application's version.
class DiagnosticsActions {
public:
    static constexpr std::chrono::seconds uploadTimeLimit { 30 };

    // Uploads the file log under a progress dialog that the user may close
    // (the upload goes on), then shows "Logs uploaded" or the error toast
    // "Failed to upload logs" with "Exception: " + the failure's message.
    // Nothing is shown when `context` is gone by then.
    static QCoro::Task<> handleUploadLogs(QWidget* context);

    // The id to copy and whose it is: the acted-for leader's id (named by the
    // membership's leader name, else "Leader"), otherwise the signed-in
    // user's id (their name, else "You"); no id when nobody is signed in.
    struct CopyTarget {
        std::optional<QString> id;
        QString ownerName;
    };
    static CopyTarget copyTarget();

    // Opens the "Copy" sheet with its "User ID" and "Version Number" rows.
    static void showCopyOptionsSheet(QWidget* context);
    // The same as a callback that takes the context.
    static std::function<void(QWidget*)> copyOptionsSheetCallback();

    // --- Seams.
    // The upload to run (default: FileLogger::uploadLogFileToBackend()).
    static void setUploadForTesting(std::function<QCoro::Task<>()> upload);
    static void setUploadTimeLimitForTesting(std::optional<std::chrono::milliseconds> limit);
};
