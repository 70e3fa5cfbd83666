#include "ui/camera/camera_web_view_loader.h"

#include "base/debug_print.h"
#include "ui/camera/camera_web_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// The web engine, loaded later from the module, draws through OpenGL
// contexts shared with the application's; Qt requires the sharing to be
// chosen before the application object exists, so it is chosen when the
// program starts.
void shareOpenGlContexts()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
Q_CONSTRUCTOR_FUNCTION(shareOpenGlContexts)

CreateCameraWebViewFunction loadModule()
{
    static CreateCameraWebViewFunction create = nullptr;
    static bool reported = false;
    if (create)
        return create;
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
