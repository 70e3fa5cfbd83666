#include "navigation/back_step.h"

#include <QAction>
#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <vector>

namespace back_step {
namespace {

// One owner's offer; a child of the owner, so it ends with it.
class Offer : public QObject {
public:
    Offer(QWidget* owner, std::function<void()> step, std::function<bool()> offered, Layer layer)
        : QObject(owner)
        , owner(owner)
        , step(std::move(step))
        , offered(std::move(offered))
        , layer(layer)
        , shownAt(nextShown())
    {
        setObjectName(QStringLiteral("veskBackStepOffer"));
        owner->installEventFilter(this);
        all().push_back(this);
    }
    ~Offer() override { std::erase(all(), this); }

    static std::vector<Offer*>& all()
    {
        static std::vector<Offer*> offers;
        return offers;
    }
    static Offer* of(const QWidget* owner)
    {
        const auto found = std::find_if(
            all().begin(), all().end(), [owner](const Offer* offer) { return offer->owner == owner; });
        return found == all().end() ? nullptr : *found;
    }
    bool isOn() const { return owner && owner->isVisible() && (!offered || offered()); }

    QWidget* owner;
    std::function<void()> step;
    std::function<bool()> offered;
    Layer layer;
    quint64 shownAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == owner && event->type() == QEvent::Show)
            shownAt = nextShown();
        return false;
    }

private:
    static quint64 nextShown()
    {
        static quint64 counter = 0;
        return ++counter;
    }
};

} // namespace

void offer(QWidget* owner, std::function<void()> step, std::function<bool()> offered, Layer layer)
{
    if (!owner)
        return;
    delete Offer::of(owner);
    new Offer(owner, std::move(step), std::move(offered), layer);
}

void withdraw(QWidget* owner)
{
    delete Offer::of(owner);
}

bool isOffered(const QWidget* owner)
{
    const Offer* offer = Offer::of(owner);
    return offer && offer->isOn();
}

QWidget* front(const QWidget* window)
{
    if (!window)
        return nullptr;
    const QWidget* focus = QApplication::focusWidget();
    const auto holdsFocus = [focus](const Offer* offer) {
        return focus && (offer->owner == focus || offer->owner->isAncestorOf(focus));
    };
    // Whether `a` comes before `b`.
    const auto before = [&holdsFocus](const Offer* a, const Offer* b) {
        if (a->layer != b->layer)
            return a->layer == Layer::overlay;
        if (b->owner->isAncestorOf(a->owner))
            return true;
        if (a->owner->isAncestorOf(b->owner))
            return false;
        if (holdsFocus(a) != holdsFocus(b))
            return holdsFocus(a);
        return a->shownAt > b->shownAt;
    };
    const Offer* best = nullptr;
    for (const Offer* offer : Offer::all()) {
        if (!offer->isOn() || offer->owner->window() != window)
            continue;
        if (!best || before(offer, best))
            best = offer;
    }
    return best ? best->owner : nullptr;
}

void request(const QWidget* from)
{
    if (!from)
        return;
    const QWidget* window = from->window();
    if (auto* action = window->findChild<QAction*>(QLatin1String(actionName), Qt::FindDirectChildrenOnly)) {
        action->trigger();
        return;
    }
    runFront(window);
}

bool runFront(const QWidget* window)
{
    const QWidget* owner = front(window);
    const Offer* offer = owner ? Offer::of(owner) : nullptr;
    if (!offer || !offer->step)
        return false;
    // The step may delete the owner: run a copy.
    const std::function<void()> step = offer->step;
    step();
    return true;
}

} // namespace back_step
