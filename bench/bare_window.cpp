// The floor the client's start-up is measured against: a bare Qt Widgets
// window, started the way startup_bench starts the client. Prints the
// monotonic time of its first painted frame (the turn of the event loop
// after the paint), then, after two idle seconds, its resident memory and
// the shared objects it maps, and quits.
#include "startup_probe.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        if (_painted)
            return;
        _painted = true;
        QTimer::singleShot(0, qApp, [] { startup_probe::reportFrameAndQuit(startup_probe::monotonicNs()); });
    }

private:
    bool _painted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(1100, 760);
    window.show();
    return app.exec();
}
