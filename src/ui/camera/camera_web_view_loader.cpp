#include "ui/camera/camera_web_view_loader.h"

#include "base/debug_print.h"
#include "platform/web_view_surface.h"
#include "ui/camera/camera_web_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

CreateCameraWebViewFunction loadModule()
{
    static CreateCameraWebViewFunction create = nullptr;
    static bool reported = false;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    QStringList errors;
    for (const QString& path : CameraWebViewLoader::moduleCandidates()) {
        QLibrary library(path);
        if (auto fn
            = reinterpret_cast<CreateCameraWebViewFunction>(library.resolve(createCameraWebViewSymbol))) {
            create = fn;
            return create;
        }
        errors << library.errorString();
    }
    if (!reported) {
        reported = true;
        debugPrint(QStringLiteral("[LiveCameraTile] The camera web-view module could not be loaded: ")
            + errors.join(QStringLiteral("; ")));
    }
    return nullptr;
}

} // namespace

namespace CameraWebViewLoader {

CameraWebView* create(QWidget* parent)
{
    const CreateCameraWebViewFunction fn = loadModule();
    return fn ? fn(parent) : nullptr;
}

QStringList moduleCandidates()
{
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("libvesk_kit_camera_webview.so"));
#ifdef VESK_KIT_CAMERA_WEBVIEW_MODULE
    candidates << QStringLiteral(VESK_KIT_CAMERA_WEBVIEW_MODULE);
#endif
    return candidates;
}

} // namespace CameraWebViewLoader
