// The floor the client's start-up is measured against: a bare Qt Widgets
// window, started the way startup_bench starts the client. Prints the
// monotonic time of its first painted frame (the turn of the event loop
// after the paint), then, after two idle seconds, its resident memory and
// the shared objects it maps, and quits. With --share-opengl-contexts it
// chooses Qt::AA_ShareOpenGLContexts before the application object, as the
// client did until its web views came from modules: Qt then makes an
// OpenGL context at start, which startup_bench prices. With --with-text it
// shows one line of text as well: the window without text paints before Qt
// has read the system's font configuration or filled its font database,
// which the first text of any window waits for.
#include "startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_painted)
            return;
        _painted = true;
        startup_probe::afterThisTurn([] { startup_probe::reportFrameAndQuit(startup_probe::monotonicNs()); });
    }

private:
    bool _painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    startup_probe::noteMain();
    bool withText = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--share-opengl-contexts") == 0)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        if (qstrcmp(argv[i], "--with-text") == 0)
            withText = true;
    }
    QApplication app(argc, argv);
    BareWindow window;
    if (withText)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QStringLiteral("Welcome back"), &window));
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
