#include "system/windows_auth_webview_reset.h"

#include "base/debug_print.h"
#include "platform/platform_folders.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

std::optional<QString> removeFolder(const QString& path)
{
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return QString::fromStdString(error.message()) + QStringLiteral(": ") + path;
    if (QFileInfo::exists(path))
        return QStringLiteral("the folder is still there: ") + path;
    return std::nullopt;
}

WindowsAuthWebviewReset::FolderRemover& remover()
{
    static WindowsAuthWebviewReset::FolderRemover fn;
    return fn;
}

} // namespace

QString WindowsAuthWebviewReset::dataFolder()
{
    return QDir(PlatformFolders::temporary()).filePath(QStringLiteral("EBWebView"));
}

void WindowsAuthWebviewReset::setFolderRemoverForTesting(FolderRemover fn)
{
    remover() = std::move(fn);
}

QCoro::Task<> WindowsAuthWebviewReset::clear()
{
    const QString folder = dataFolder();
    const FolderRemover remove = remover() ? remover() : FolderRemover(removeFolder);
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const QFileInfo info(folder);
        if (!info.exists() && !info.isSymLink())
            co_return;
        const std::optional<QString> error = remove(folder);
        if (!error)
            co_return;
        if (attempt == maxAttempts) {
            debugPrint(QStringLiteral("[WindowsAuthWebviewReset] clear failed (non-fatal): ") + *error);
            co_return;
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(retryDelayMs));
    }
}
