#include "ui/camera/camera_web_view_loader.h"

#include "base/debug_print.h"
#include "base/loadable_module.h"
#include "platform/web_view_surface.h"
#include "ui/camera/camera_web_view.h"

#include <utility>

namespace {

CreateCameraWebViewFunction loadModule()
{
    static CreateCameraWebViewFunction create = nullptr;
    if (create)
        return create;
    web_view_surface::prepareBeforeModuleLoad();
    QStringList errors;
    create = reinterpret_cast<CreateCameraWebViewFunction>(loadable_module::resolve(
        CameraWebViewLoader::moduleCandidates(), createCameraWebViewSymbol, &errors));
    if (!create) {
        static bool reported = false;
        if (!std::exchange(reported, true))
            debugPrint(QStringLiteral("[LiveCameraTile] The camera web-view module could not be loaded: ")
                + errors.join(QStringLiteral("; ")));
    }
    return create;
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
    return loadable_module::candidates(
        QStringLiteral("libvesk_camera_webview.so"), VESK_KIT_CAMERA_WEBVIEW_MODULE);
}

} // namespace CameraWebViewLoader
