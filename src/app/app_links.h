#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class MarkdownLinkHandler;
class Router;
struct MarkdownDocumentRequest;

// How links tapped in markdown reach the application: the link handler's
// route check, its document check and its two requests, installed once by
// the application root.
namespace app_links {

// Opens a document link in the artifact panel; installed by the panel's
// feature. Until one is installed no link counts as a document, so document
// links open outside the application like any other web link.
using DocumentOpener = std::function<void(const MarkdownDocumentRequest& request)>;
void setDocumentOpener(DocumentOpener opener);

// The document format a web link names: the extension of its path, else its
// "format" or "ext" query value, else "pdf" for a signed link whose last
// path segment is "pdf"; empty when none (or the link does not parse).
QString documentFormatOf(const QUrl& url);

// In-app links lead only to the record page rebuilt from the link
// (inAppLinkLocation) and only when `router` matches it; that location is
// pushed, never the text of the link. Document links go to the opener.
void install(Router* router, MarkdownLinkHandler& handler);

} // namespace app_links
