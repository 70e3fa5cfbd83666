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
#include <vector>

namespace {

// Deletes `path` and, when it is a real folder, everything in it; a symbolic
// link anywhere (the folder itself included) is removed as a link, never
// followed.
void webviewRemoveTree(const std::filesystem::path& path, std::error_code& error)
{
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory)
            error.clear();
        return;
    }
    if (std::filesystem::is_directory(status)) {
        std::vector<std::filesystem::path> children;
        for (std::filesystem::directory_iterator it(path, error), end; !error && it != end;
             it.increment(error))
            children.push_back(it->path());
        for (const std::filesystem::path& child : children) {
            if (error)
                return;
            webviewRemoveTree(child, error);
        }
        if (error)
            return;
    }
    std::filesystem::remove(path, error);
}

std::optional<QString> removeFolder(const QString& path)
{
    std::error_code error;
    webviewRemoveTree(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (error)
        return QString::fromStdString(error.message()) + QStringLiteral(": ") + path;
    const QFileInfo left(path);
    if (left.exists() || left.isSymLink())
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
    const QString parent = PlatformFolders::localAppData() + QStringLiteral("/vesk/sign-in-browser");
    if (!PlatformFolders::makePrivateFolder(parent))
        debugPrint(QStringLiteral("[WindowsAuthWebviewReset] could not make the private folder: ") + parent);
    return parent + QStringLiteral("/EBWebView");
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
