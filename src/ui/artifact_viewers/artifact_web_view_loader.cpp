#include "ui/artifact_viewers/artifact_web_view.h"

#include "base/loadable_module.h"
#include "platform/web_view_surface.h"

namespace {

std::function<ArtifactWebView*(QWidget*)>& testFactory()
{
    static std::function<ArtifactWebView*(QWidget*)> factory;
    return factory;
}

CreateArtifactWebViewFunction loadArtifactModule()
{
    static CreateArtifactWebViewFunction create = nullptr;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    create = reinterpret_cast<CreateArtifactWebViewFunction>(
        loadable_module::load(QStringLiteral("libvesk_artifact_viewers_webview.so"),
            VESK_ARTIFACT_WEBVIEW_MODULE, createArtifactWebViewSymbol,
            QStringLiteral("[ArtifactPanel] The web-view module could not be loaded")));
    return create;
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
