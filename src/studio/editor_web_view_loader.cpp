#include "studio/editor_web_view.h"

#include "base/debug_print.h"
#include "platform/web_view_surface.h"
#include "ui/kit/load_faces.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

std::function<EditorWebView*(QWidget*)>& testFactory()
{
    static std::function<EditorWebView*(QWidget*)> factory;
    return factory;
}

CreateEditorWebViewFunction loadModule()
{
    static CreateEditorWebViewFunction create = nullptr;
    static bool reported = false;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("libvesk_studio_webview.so"));
#ifdef VESK_STUDIO_WEBVIEW_MODULE
    candidates << QStringLiteral(VESK_STUDIO_WEBVIEW_MODULE);
#endif
    QStringList errors;
    for (const QString& path : candidates) {
        QLibrary library(path);
        if (auto fn
            = reinterpret_cast<CreateEditorWebViewFunction>(library.resolve(createEditorWebViewSymbol))) {
            create = fn;
            return create;
        }
        errors << library.errorString();
    }
    if (!reported) {
        reported = true;
        debugPrint(QStringLiteral("[Studio] The editor web-view module could not be loaded: ")
            + errors.join(QStringLiteral("; ")));
    }
    return nullptr;
}

} // namespace

namespace EditorWebViewLoader {

EditorWebView* create(QWidget* parent)
{
    if (testFactory())
        return testFactory()(parent);
    const CreateEditorWebViewFunction fn = loadModule();
    return fn ? fn(parent) : nullptr;
}

void setFactoryForTesting(std::function<EditorWebView*(QWidget* parent)> factory)
{
    testFactory() = std::move(factory);
}

} // namespace EditorWebViewLoader

EditorViewFaces makeEditorViewFaces(QWidget* page, const QString& loadingText, std::function<void()> retry)
{
    EditorViewFaces place;
    place.holder = new QWidget;
    auto* holder = new QVBoxLayout(place.holder);
    holder->setContentsMargins(0, 0, 0, 0);
    place.faces = new LoadFaces(place.holder, page);
    place.faces->setContentUnderLoading(true);
    place.faces->setRetryStyle(LoadFaces::RetryStyle::text);
    place.faces->setLoadingText(loadingText);
    QObject::connect(place.faces, &LoadFaces::retryRequested, page, std::move(retry));
    return place;
}
