#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

// A document link the artifact panel should open (see
// MarkdownLinkHandler::documentRequested).
struct MarkdownDocumentRequest {
    QUrl url;
    QString title; // from the URL's last path segment; empty: let the panel derive one
    QString format; // what the installed format check named
    QPointer<QWidget> source; // the markdown view the link was tapped in; null once it is gone
};
Q_DECLARE_METATYPE(MarkdownDocumentRequest)

// The one rule for what a tapped markdown link does. Every markdown view
// sends every link here; the application installs the checks and connects
// the intents once.
//
// 1. A link that starts with a single "/" is an in-app location: it is
//    handed to the installed route check and, when that accepts it,
//    routeRequested() asks the application to push it. Refused (or with no
//    check installed) it opens nothing and an information toast over the
//    view that was tapped says so (refusedLinkTitle, refusedLinkMessage).
// 2. An http or https link on a window of the expanded width class whose
//    document format the installed format check names goes to the artifact
//    panel through documentRequested().
// 3. Otherwise only http, https and mailto links are opened outside the
//    application (url_utils::isExternallyOpenable) through the launcher.
// 4. Anything else (javascript:, file:, custom schemes, relative paths) is
//    shown but inert.
// Failures are written to the debug output only (addresses without their
// query or fragment).
class MarkdownLinkHandler : public QObject {
    Q_OBJECT
public:
    enum class Outcome { route, document, external, inert };
    Q_ENUM(Outcome)

    // The toast of an in-app link that leads to no page a link can open.
    static constexpr const char* refusedLinkTitle = "This link can't be opened here";
    static constexpr const char* refusedLinkMessage = "It doesn't lead to a page you can open from a link.";

    using RouteCheck = std::function<bool(const QString& location)>;
    // The document format of a URL ("pdf", "csv", ...), empty when the panel
    // cannot show it.
    using DocumentFormatCheck = std::function<QString(const QUrl& url)>;
    // Opens a URL outside the application; false when the platform cannot.
    using ExternalLauncher = std::function<bool(const QUrl& url)>;
    // The card for a standalone link to a record or file; null: the default card.
    using LinkCardBuilder
        = std::function<QWidget*(const QString& url, const QString& label, QWidget* parent)>;

    explicit MarkdownLinkHandler(QObject* parent = nullptr);

    // The application's handler; views use it unless given another.
    static MarkdownLinkHandler& instance();

    void setRouteCheck(RouteCheck check) { _routeCheck = std::move(check); }
    void setDocumentFormatCheck(DocumentFormatCheck check) { _formatCheck = std::move(check); }
    // Default: QDesktopServices::openUrl.
    void setExternalLauncher(ExternalLauncher launcher);
    void setLinkCardBuilder(LinkCardBuilder builder) { _cardBuilder = std::move(builder); }

    // Applies the rule to `href`, tapped in `source` (which decides the
    // window's width class; null counts as narrow).
    Outcome handle(const QString& href, const QWidget* source);

    // The card for a standalone link: the installed builder's, else the
    // built-in MarkdownLinkCard.
    QWidget* buildLinkCard(const QString& url, const QString& label, QWidget* parent);

    // The panel title for a document URL: its last non-empty path segment;
    // "PDF document" when that is "pdf" in any case; empty without segments.
    static QString filenameFromUri(const QUrl& url);

    // For the application's panel open when it fails: logs the failure and,
    // when the view that asked is still on screen, shows the error toast
    // "Could not open document" with `friendlyMessage`. (Closing the panel
    // the open began is the panel controller's part.)
    static void reportDocumentOpenFailure(const MarkdownDocumentRequest& request, const QString& errorType,
        const QString& error, const QString& friendlyMessage);

Q_SIGNALS:
    void routeRequested(const QString& location);
    void documentRequested(const MarkdownDocumentRequest& request);
    // After every handle(), whatever came of it.
    void linkHandled(const QString& href, MarkdownLinkHandler::Outcome outcome);

private:
    Outcome decide(const QString& href, const QWidget* source);

    RouteCheck _routeCheck;
    DocumentFormatCheck _formatCheck;
    ExternalLauncher _launcher;
    LinkCardBuilder _cardBuilder;
};
