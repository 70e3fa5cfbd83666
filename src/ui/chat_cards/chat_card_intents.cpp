#include "ui/chat_cards/chat_card_intents.h"

#include "base/debug_print.h"
#include "base/url_utils.h"

#include <QDesktopServices>

ChatCardIntents& ChatCardIntents::instance()
{
    static ChatCardIntents* intents = new ChatCardIntents;
    return *intents;
}

void ChatCardIntents::setExternalLauncher(ExternalLauncher launcher)
{
    _launcher = std::move(launcher);
}

bool ChatCardIntents::openExternal(const QUrl& url)
{
    bool opened = false;
    if (url.isValid() && url_utils::isExternallyOpenable(url))
        opened = _launcher ? _launcher(url) : QDesktopServices::openUrl(url);
    if (!opened)
        debugPrint(QStringLiteral("[ChatCards] cannot launch ") + url_utils::loggable(url));
    Q_EMIT externalRequested(url, opened);
    return opened;
}

QString ChatCardIntents::entityRoute(LinkKind kind, const QString& id)
{
    if (id.isEmpty())
        return {};
    const char* prefix = nullptr;
    switch (kind) {
    case LinkKind::task:
        prefix = "/tasks/";
        break;
    case LinkKind::goal:
        prefix = "/goals/";
        break;
    case LinkKind::decision:
        prefix = "/decisions/";
        break;
    case LinkKind::note:
        prefix = "/notes/";
        break;
    case LinkKind::subject:
        prefix = "/subjects/";
        break;
    case LinkKind::strategy:
        prefix = "/strategies/";
        break;
    case LinkKind::report:
        prefix = "/reports/";
        break;
    case LinkKind::inputStream:
        prefix = "/input-streams/";
        break;
    case LinkKind::playbook:
        prefix = "/playbooks/";
        break;
    case LinkKind::contact:
        prefix = "/contacts/";
        break;
    case LinkKind::calendarEvent:
        prefix = "/calendar/";
        break;
    case LinkKind::teamMember:
        prefix = "/team/member/";
        break;
    case LinkKind::broadcast:
        prefix = "/broadcast/";
        break;
    default:
        return {};
    }
    return QLatin1String(prefix) + url_utils::pathSegment(id);
}

bool ChatCardIntents::openEntity(LinkKind kind, const QString& id)
{
    const QString route = entityRoute(kind, id);
    if (route.isEmpty())
        return false;
    Q_EMIT routeRequested(route);
    return true;
}

void ChatCardIntents::openPage(const QString& location)
{
    Q_EMIT routeRequested(location);
}

void ChatCardIntents::setStudioOpener(StudioOpener opener)
{
    _studioOpener = std::move(opener);
}

QCoro::Task<> ChatCardIntents::openStudioProject(QString projectId, QPointer<const QWidget> context)
{
    if (projectId.isEmpty() || !_studioOpener) {
        openPage(QStringLiteral("/projects"));
        co_return;
    }
    const StudioOpener opener = _studioOpener;
    co_await opener(std::move(projectId), std::move(context));
}
