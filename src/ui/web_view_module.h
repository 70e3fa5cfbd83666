#pragma once

// What every web-view module does the same way: the only code of the
// application that links the web engine lives in those modules, so this
// header is theirs alone (header-only, Qt only).

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickWindow>
#include <QString>

#include <unistd.h>

namespace web_view_module {

// For the module's load, before the web engine starts: the views draw with
// the software scene graph (and the engine composes its pages without
// OpenGL), so that the first view does not turn the window it is placed in
// into an OpenGL window, which re-creates the native window.
inline void useSoftwareSceneGraph()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// The web engine's sandbox cannot start as root; must run before the engine starts.
inline void prepareProcess()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// `text` as a JavaScript string literal.
inline QString jsString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace web_view_module
