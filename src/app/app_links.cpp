#include "app/app_links.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/link_classification.h"
#include "navigation/route_utils.h"
#include "navigation/router.h"
#include "ui/markdown/markdown_link_handler.h"

#include <QPointer>
#include <QUrlQuery>

namespace app_links {
namespace {

DocumentOpener& opener()
{
    static DocumentOpener instance;
    return instance;
}

bool isDocumentFormat(const QString& ext)
{
    static const QStringList formats = { QStringLiteral("pdf"), QStringLiteral("doc"), QStringLiteral("docx"),
        QStringLiteral("odt"), QStringLiteral("md"), QStringLiteral("txt"), QStringLiteral("csv"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("pptx"), QStringLiteral("html") };
    return formats.contains(ext);
}

} // namespace

void setDocumentOpener(DocumentOpener documentOpener)
{
    opener() = std::move(documentOpener);
}

QString documentFormatOf(const QUrl& url)
{
    if (!url.isValid())
        return {};
    const QString lastSegment = url.path().section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    const qsizetype dot = lastSegment.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot < lastSegment.size() - 1) {
        const QString ext = lastSegment.mid(dot + 1).toLower();
        if (isDocumentFormat(ext))
            return ext;
    }
    const QUrlQuery query(url);
    for (const QString& key : { QStringLiteral("format"), QStringLiteral("ext") }) {
        const QString value = query.queryItemValue(key).toLower();
        if (isDocumentFormat(value))
            return value;
    }
    if (isSignedExpiringUrl(url.toString())
        && lastSegment.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("pdf");
    return {};
}

void install(Router* router, MarkdownLinkHandler& handler)
{
    QPointer<Router> guard(router);
    handler.setRouteCheck([guard](const QString& href) {
        const std::optional<QString> location = inAppLinkLocation(href);
        return location && guard && guard->canMatch(*location);
    });
    handler.setDocumentFormatCheck(
        [](const QUrl& url) { return opener() ? documentFormatOf(url) : QString(); });
    QObject::disconnect(&handler, &MarkdownLinkHandler::routeRequested, nullptr, nullptr);
    QObject::disconnect(&handler, &MarkdownLinkHandler::documentRequested, nullptr, nullptr);
    if (!router)
        return;
    QObject::connect(&handler, &MarkdownLinkHandler::routeRequested, router, [guard](const QString& href) {
        const std::optional<QString> location = inAppLinkLocation(href);
        if (!guard || !location || !guard->canMatch(*location))
            return;
        runDetached(guard->push(*location));
    });
    QObject::connect(&handler, &MarkdownLinkHandler::documentRequested, router,
        [](const MarkdownDocumentRequest& request) {
            if (opener())
                opener()(request);
        });
}

} // namespace app_links
