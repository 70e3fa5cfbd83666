#include "base/link_classification.h"

#include <QUrl>
#include <QUrlQuery>

#include <array>
#include <utility>

namespace {

struct EntityRoute {
    const char* prefix;
    LinkKind kind;
};

constexpr std::array entityRoutes = {
    EntityRoute { "/tasks/", LinkKind::task },
    EntityRoute { "/goals/", LinkKind::goal },
    EntityRoute { "/decisions/", LinkKind::decision },
    EntityRoute { "/notes/", LinkKind::note },
    EntityRoute { "/subjects/", LinkKind::subject },
    EntityRoute { "/strategies/", LinkKind::strategy },
    EntityRoute { "/reports/", LinkKind::report },
    EntityRoute { "/input-streams/", LinkKind::inputStream },
    EntityRoute { "/playbooks/", LinkKind::playbook },
    EntityRoute { "/contacts/", LinkKind::contact },
    EntityRoute { "/calendar/", LinkKind::calendarEvent },
    EntityRoute { "/team/member/", LinkKind::teamMember },
    EntityRoute { "/broadcast/", LinkKind::broadcast },
};

std::optional<LinkKind> kindOfExtension(const QString& ext)
{
    static const std::array<std::pair<const char*, LinkKind>, 19> table = { {
        { "jpg", LinkKind::image },
        { "jpeg", LinkKind::image },
        { "png", LinkKind::image },
        { "webp", LinkKind::image },
        { "gif", LinkKind::image },
        { "heic", LinkKind::image },
        { "mp4", LinkKind::video },
        { "mov", LinkKind::video },
        { "webm", LinkKind::video },
        { "mkv", LinkKind::video },
        { "pdf", LinkKind::pdf },
        { "doc", LinkKind::doc },
        { "docx", LinkKind::doc },
        { "odt", LinkKind::doc },
        { "md", LinkKind::doc },
        { "txt", LinkKind::doc },
        { "xlsx", LinkKind::spreadsheet },
        { "xls", LinkKind::spreadsheet },
        { "csv", LinkKind::spreadsheet },
    } };
    for (const auto& [name, kind] : table) {
        if (ext == QLatin1String(name))
            return kind;
    }
    return std::nullopt;
}

std::optional<QUrl> parsed(const QString& link)
{
    QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

const char* recordPagePrefix(LinkKind kind)
{
    for (const EntityRoute& route : entityRoutes) {
        if (route.kind == kind)
            return route.prefix;
    }
    return nullptr;
}

LinkClassification classifyLink(const QString& link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return {};

    for (const EntityRoute& route : entityRoutes) {
        const QLatin1String prefix(route.prefix);
        if (!trimmed.startsWith(prefix))
            continue;
        QString rest = trimmed.mid(prefix.size());
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const QChar c = rest.at(i);
            if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')) {
                rest.truncate(i);
                break;
            }
        }
        rest = rest.trimmed();
        if (rest.isEmpty())
            return {};
        return LinkClassification { route.kind, rest, std::nullopt, std::nullopt };
    }

    QString text = trimmed;
    const std::optional<QUrl> url = parsed(trimmed);
    if (url) {
        const QString path = url->path(QUrl::FullyEncoded);
        if (!path.isEmpty())
            text = path;
    }

    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    std::optional<QString> fileName;
    if (slash < 0)
        fileName = text;
    else if (slash < text.size() - 1)
        fileName = text.mid(slash + 1);

    std::optional<QString> extension;
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot < text.size() - 1 && dot > slash)
        extension = text.mid(dot + 1).toLower();

    if (extension) {
        if (const std::optional<LinkKind> kind = kindOfExtension(*extension))
            return LinkClassification { *kind, std::nullopt, fileName, extension };
    }

    if (url && isSignedExpiringUrl(trimmed)) {
        const QStringList segments = url->path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!segments.isEmpty() && segments.last().toLower() == QLatin1String("pdf"))
            return LinkClassification { LinkKind::pdf, std::nullopt, std::nullopt, QStringLiteral("pdf") };
    }
    return {};
}

bool isSignedExpiringUrl(const QString& link)
{
    const std::optional<QUrl> url = parsed(link.trimmed());
    if (!url)
        return false;
    const QUrlQuery query(*url);
    return query.hasQueryItem(QStringLiteral("sig"))
        || (query.hasQueryItem(QStringLiteral("exp")) && query.hasQueryItem(QStringLiteral("uid")));
}
