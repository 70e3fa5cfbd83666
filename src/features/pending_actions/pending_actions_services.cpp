#include "features/pending_actions/pending_actions_services.h"

#include "account_state/team_context_view_model.h"
#include "auth/auth_service.h"
#include "base/debug_print.h"
#include "base/url_utils.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "platform/platform_folders.h"
#include "workspace/app_state.h"
#include "workspace/floating_composer_session.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

PendingActionsClient PendingActionsServices::api() const
{
    return PendingActionsClient(client ? client : &DioClient::instance());
}
void PendingActionsServices::open(const QString& location) const
{
    if (push) {
        push(location);
        return;
    }
    if (Router* router = appRouter())
        runDetached(router->push(location));
}

bool PendingActionsServices::openOutside(const QUrl& address) const
{
    if (!pending_links::isOpenableOutside(address)) {
        debugPrint(QStringLiteral("[PendingActions] refused to open ") + url_utils::loggable(address));
        return false;
    }
    return openExternal ? openExternal(address) : QDesktopServices::openUrl(address);
}

bool PendingActionsServices::leader() const
{
    if (isLeader)
        return isLeader();
    const auto& context = AuthService::instance().sessionContext();
    return context && context->hasOwnWorkspace && !TeamContextViewModel::instance().hasCurrentTeam();
}

std::optional<QString> PendingActionsServices::downloads() const
{
    if (downloadFolder)
        return downloadFolder();
    const QString folder = PlatformFolders::documents();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;
    return folder;
}

QCoro::Task<> PendingActionsServices::fetchTo(QUrl address, QString filePath) const
{
    if (download) {
        auto run = download;
        co_await run(std::move(address), std::move(filePath));
        co_return;
    }
    if (address.scheme() != u"https")
        throw std::runtime_error("only https downloads are allowed");
    DioClient& http = client ? *client : DioClient::instance();
    const HttpResponse response = co_await http.get(address.toString());
    QFile file(filePath);
    if (!file.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        throw std::runtime_error("cannot create the file");
    if (file.write(response.rawBody()) != response.rawBody().size()) {
        file.remove();
        throw std::runtime_error("cannot write the file");
    }
}

void PendingActionsServices::copy(const QString& text) const
{
    if (copyText) {
        copyText(text);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void PendingActionsServices::seed(const QString& text) const
{
    if (seedComposer) {
        seedComposer(text);
        return;
    }
    AppState::composerSession().focus(text);
}

namespace pending_links {

bool isOpenableOutside(const QUrl& address)
{
    if (!address.isValid())
        return false;
    static const QStringList appSchemes { QStringLiteral("twitter"), QStringLiteral("instagram"),
        QStringLiteral("fb"), QStringLiteral("linkedin"), QStringLiteral("youtube"),
        QStringLiteral("whatsapp"), QStringLiteral("tiktok"), QStringLiteral("mailto") };
    const QString scheme = address.scheme().toLower();
    if (scheme == u"https")
        return !address.host().isEmpty();
    return appSchemes.contains(scheme);
}

bool isAllowedInAppRoute(const QString& route)
{
    const QUrl url(route);
    if (!route.startsWith(u'/') || route.startsWith(QStringLiteral("//")) || !url.scheme().isEmpty()
        || !url.host().isEmpty() || route.contains(QStringLiteral("..")))
        return false;
    const QString path = url.path();
    static const QStringList prefixes { QStringLiteral("/settings"), QStringLiteral("/connections"),
        QStringLiteral("/accounts") };
    for (const QString& prefix : prefixes) {
        if (path == prefix || path.startsWith(prefix + u'/'))
            return true;
    }
    return false;
}

QString safeFileName(const QString& name)
{
    QString last = name;
    const qsizetype cut = std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\'));
    if (cut >= 0)
        last = last.mid(cut + 1);
    QString out;
    for (const QChar c : last) {
        if (c.category() == QChar::Other_Control || c == u':' || c == u'*' || c == u'?' || c == u'"'
            || c == u'<' || c == u'>' || c == u'|')
            continue;
        out += c;
    }
    out = out.trimmed();
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

QString uniquePath(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    QString candidate = dir.filePath(name);
    if (!QFileInfo::exists(candidate))
        return candidate;
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        candidate = dir.filePath(base + QStringLiteral(" (") + QString::number(n) + u')' + suffix);
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

} // namespace pending_links
