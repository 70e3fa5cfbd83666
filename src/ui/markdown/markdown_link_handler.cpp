#include "ui/markdown/markdown_link_handler.h"

#include "base/debug_print.h"
#include "base/url_utils.h"
#include "ui/kit/kit_paint.h"
#include "ui/kit/overlays/toast.h"
#include "ui/markdown/markdown_link_card.h"

#include <QDesktopServices>

#include <exception>

MarkdownLinkHandler::MarkdownLinkHandler(QObject* parent)
    : QObject(parent)
{
    setExternalLauncher({});
}

MarkdownLinkHandler& MarkdownLinkHandler::instance()
{
    static MarkdownLinkHandler handler;
    return handler;
}

void MarkdownLinkHandler::setExternalLauncher(ExternalLauncher launcher)
{
    if (!launcher)
        launcher = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    _launcher = std::move(launcher);
}

MarkdownLinkHandler::Outcome MarkdownLinkHandler::handle(const QString& href, const QWidget* source)
{
    const Outcome outcome = decide(href, source);
    Q_EMIT linkHandled(href, outcome);
    return outcome;
}

MarkdownLinkHandler::Outcome MarkdownLinkHandler::decide(const QString& rawHref, const QWidget* source)
{
    const QString href = rawHref.trimmed();
    if (href.isEmpty())
        return Outcome::inert;

    if (href.startsWith(QLatin1Char('/')) && !href.startsWith(QLatin1String("//"))) {
        if (_routeCheck && _routeCheck(href)) {
            Q_EMIT routeRequested(href);
            return Outcome::route;
        }
        debugPrint(QStringLiteral("[MarkdownLink] in-app push failed for ") + url_utils::loggable(QUrl(href))
            + QStringLiteral(": not a page a link can open"));
        // Drawn as a link, so the tap is answered: the person learns why
        // nothing opened.
        if (source && source->isVisible())
            showInfo(source, QString::fromLatin1(refusedLinkTitle), QString::fromLatin1(refusedLinkMessage));
        return Outcome::inert;
    }

    const QUrl url(href, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    const bool web = url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    if (web && _formatCheck && source && layout_breakpoint::isExpanded(source)) {
        const QString format = _formatCheck(url);
        if (!format.isEmpty()) {
            Q_EMIT documentRequested(
                MarkdownDocumentRequest { url, filenameFromUri(url), format, const_cast<QWidget*>(source) });
            return Outcome::document;
        }
    }

    try {
        if (url_utils::isExternallyOpenable(url) && _launcher && _launcher(url))
            return Outcome::external;
        debugPrint(QStringLiteral("Could not launch URL: ") + url_utils::loggable(url));
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("Error launching URL: ") + url_utils::loggable(url) + QStringLiteral(" - ")
            + QString::fromUtf8(e.what()));
    }
    return Outcome::inert;
}

QWidget* MarkdownLinkHandler::buildLinkCard(const QString& url, const QString& label, QWidget* parent)
{
    if (_cardBuilder) {
        if (QWidget* card = _cardBuilder(url, label, parent))
            return card;
    }
    auto* card = new MarkdownLinkCard(url, label, parent);
    connect(card, &MarkdownLinkCard::activated, this, [this, card] { handle(card->url(), card); });
    return card;
}

QString MarkdownLinkHandler::filenameFromUri(const QUrl& url)
{
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return {};
    const QString last = segments.last();
    if (last.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PDF document");
    return last;
}

void MarkdownLinkHandler::reportDocumentOpenFailure(const MarkdownDocumentRequest& request,
    const QString& errorType, const QString& error, const QString& friendlyMessage)
{
    debugPrint(QStringLiteral("[DocPanel] openFromUrl failed for ") + url_utils::loggable(request.url)
        + QStringLiteral(": ") + errorType + QStringLiteral(": ") + error);
    if (request.source && request.source->isVisible())
        showError(request.source, QStringLiteral("Could not open document"), friendlyMessage);
}
