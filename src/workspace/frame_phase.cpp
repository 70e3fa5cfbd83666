#include "workspace/frame_phase.h"

#include "base/after_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

namespace {

int scopeDepth = 0;
bool frameEventsSeen = false;

// Watches every event the application delivers for the ones that build,
// lay out or paint widgets; the frame they belong to ends with the
// after-frame callbacks of the same turn.
class FrameTracker : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::Resize:
        case QEvent::Show:
            if (!frameEventsSeen) {
                frameEventsSeen = true;
                afterFrame(this, [] { frameEventsSeen = false; });
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<FrameTracker>& tracker()
{
    static QPointer<FrameTracker> instance;
    return instance;
}

} // namespace

bool FramePhase::isBuilding()
{
    return scopeDepth > 0 || frameEventsSeen;
}

void FramePhase::ensureTracking()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || tracker())
        return;
    tracker() = new FrameTracker(app);
    app->installEventFilter(tracker());
}

FramePhase::Scope::Scope()
{
    ++scopeDepth;
}

FramePhase::Scope::~Scope()
{
    --scopeDepth;
}
