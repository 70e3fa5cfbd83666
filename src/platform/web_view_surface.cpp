#include "platform/web_view_surface.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Exported by Qt GUI (declared in its private headers): the context every
// context made with sharing shares with, which the web engine reads.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace web_view_surface {

void prepareBeforeModuleLoad()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || QOpenGLContext::globalShareContext())
        return;
    // Owned by the application; an invalid one (no OpenGL on the platform)
    // still tells the web engine to draw without it.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

} // namespace web_view_surface
