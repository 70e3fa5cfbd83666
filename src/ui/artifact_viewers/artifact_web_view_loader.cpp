#include "ui/artifact_viewers/artifact_web_view.h"

#include "base/debug_print.h"
#include "platform/web_view_surface.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

std::function<ArtifactWebView*(QWidget*)>& testFactory()
{
    static std::function<ArtifactWebView*(QWidget*)> factory;
    return factory;
}

QStringList artifactModuleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("libvesk_artifact_viewers_webview.so"));
#ifdef VESK_ARTIFACT_WEBVIEW_MODULE
    candidates << QStringLiteral(VESK_ARTIFACT_WEBVIEW_MODULE);
#endif
    return candidates;
}

CreateArtifactWebViewFunction loadArtifactModule()
{
    static CreateArtifactWebViewFunction create = nullptr;
    static bool reported = false;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    QStringList errors;
    for (const QString& path : artifactModuleCandidates()) {
        QLibrary library(path);
        if (auto fn
            = reinterpret_cast<CreateArtifactWebViewFunction>(library.resolve(createArtifactWebViewSymbol))) {
            create = fn;
            return create;
        }
        errors << library.errorString();
    }
    if (!reported) {
        reported = true;
        debugPrint(QStringLiteral("[ArtifactPanel] The web-view module could not be loaded: ")
            + errors.join(QStringLiteral("; ")));
    }
    return nullptr;
}

} // namespace

namespace ArtifactWebViewLoader {

ArtifactWebView* create(QWidget* parent)
{
    if (testFactory())
        return testFactory()(parent);
    const CreateArtifactWebViewFunction fn = loadArtifactModule();
    return fn ? fn(parent) : nullptr;
}

void setFactoryForTesting(std::function<ArtifactWebView*(QWidget* parent)> factory)
{
    testFactory() = std::move(factory);
}

} // namespace ArtifactWebViewLoader
