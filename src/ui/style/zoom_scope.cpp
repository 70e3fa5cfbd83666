#include "ui/style/zoom_scope.h"

#include "ui/style/zoom_provider.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QSpacerItem>

#include <cmath>
#include <optional>
#include <vector>

ZoomScope::ZoomScope(QWidget* parent)
    : QWidget(parent)
{ }

QEvent::Type ZoomScope::changeEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void ZoomScope::setFactor(qreal factor)
{
    if (qFuzzyCompare(factor, _factor))
        return;
    _factor = factor;
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        QEvent event(changeEventType());
        QCoreApplication::sendEvent(child, &event);
    }
    if (layout())
        layout()->invalidate();
    updateGeometry();
    update();
    Q_EMIT factorChanged(_factor);
}

void ZoomScope::follow(ZoomProvider& provider)
{
    setFactor(provider.factor());
    connect(&provider, &ZoomProvider::changed, this, [this, p = &provider] { setFactor(p->factor()); });
}

qreal ZoomScope::factorAt(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto scope = qobject_cast<const ZoomScope*>(w))
            return scope->_factor;
    }
    return 1.0;
}

int ZoomScope::px(const QWidget* widget, qreal logical)
{
    return int(std::lround(logical * factorAt(widget)));
}

namespace {

// A fixed gap of a box layout whose length is read at the owner's zoom
// whenever the layout asks.
class ZoomSpacerItem : public QSpacerItem {
public:
    ZoomSpacerItem(QWidget* owner, bool horizontal, int logical)
        : QSpacerItem(0, 0)
        , _owner(owner)
        , _horizontal(horizontal)
        , _logical(logical)
    {
        const int length = ZoomScope::px(_owner, _logical);
        if (_horizontal)
            changeSize(length, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        else
            changeSize(0, length, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int length = ZoomScope::px(_owner, _logical);
        return _horizontal ? QSize(length, 0) : QSize(0, length);
    }
    QSize minimumSize() const override
    {
        const int length = ZoomScope::px(_owner, _logical);
        return _horizontal ? QSize(length, 0) : QSize(0, length);
    }
    QSize maximumSize() const override
    {
        const int length = ZoomScope::px(_owner, _logical);
        return _horizontal ? QSize(length, QLAYOUTSIZE_MAX) : QSize(QLAYOUTSIZE_MAX, length);
    }

private:
    QPointer<QWidget> _owner;
    bool _horizontal;
    int _logical;
};

// Keeps the logical margins and spacing of the layouts of one owner and
// applies them again when the owner's zoom changes.
class ZoomLayoutKeeper : public QObject {
public:
    explicit ZoomLayoutKeeper(QWidget* owner)
        : QObject(owner)
        , _owner(owner)
        , _applied(ZoomScope::factorAt(owner))
    {
        setObjectName(name());
        owner->installEventFilter(this);
    }

    static ZoomLayoutKeeper* of(QWidget* owner)
    {
        // No Q_OBJECT of its own, so it is found by its name, not its type.
        QObject* keeper = owner->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly);
        return keeper ? static_cast<ZoomLayoutKeeper*>(keeper) : new ZoomLayoutKeeper(owner);
    }

    static QString name() { return QStringLiteral("vesk-zoom-layout-keeper"); }

    struct Entry {
        QPointer<QLayout> layout;
        std::optional<QMargins> margins;
        std::optional<int> spacing;
    };

    Entry& entry(QLayout* layout)
    {
        for (Entry& e : _entries) {
            if (e.layout == layout)
                return e;
        }
        _entries.push_back(Entry { layout, std::nullopt, std::nullopt });
        return _entries.back();
    }

    void apply(const Entry& e) const
    {
        if (!e.layout)
            return;
        if (e.margins) {
            const QMargins& m = *e.margins;
            e.layout->setContentsMargins(ZoomScope::px(_owner, m.left()), ZoomScope::px(_owner, m.top()),
                ZoomScope::px(_owner, m.right()), ZoomScope::px(_owner, m.bottom()));
        }
        if (e.spacing)
            e.layout->setSpacing(ZoomScope::px(_owner, *e.spacing));
        e.layout->invalidate();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _owner
            && (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show
                || event->type() == QEvent::ParentChange)) {
            const qreal factor = ZoomScope::factorAt(_owner);
            if (!qFuzzyCompare(factor, _applied)) {
                _applied = factor;
                std::erase_if(_entries, [](const Entry& e) { return !e.layout; });
                for (const Entry& e : _entries)
                    apply(e);
            }
        }
        return false;
    }

private:
    QWidget* _owner;
    qreal _applied;
    std::vector<Entry> _entries;
};

bool isHorizontal(const QBoxLayout* layout)
{
    return layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
}

} // namespace

namespace Zoom {

void setMargins(QWidget* owner, QLayout* layout, const QMargins& logical)
{
    ZoomLayoutKeeper* keeper = ZoomLayoutKeeper::of(owner);
    ZoomLayoutKeeper::Entry& e = keeper->entry(layout);
    e.margins = logical;
    keeper->apply(e);
}

void setMargins(QWidget* owner, QLayout* layout, int left, int top, int right, int bottom)
{
    setMargins(owner, layout, QMargins(left, top, right, bottom));
}

void setSpacing(QWidget* owner, QLayout* layout, int logical)
{
    ZoomLayoutKeeper* keeper = ZoomLayoutKeeper::of(owner);
    ZoomLayoutKeeper::Entry& e = keeper->entry(layout);
    e.spacing = logical;
    keeper->apply(e);
}

void insertSpacing(QWidget* owner, QBoxLayout* layout, int index, int logical)
{
    // The gap reads its length at the owner's zoom; the keeper invalidates
    // the layout when the zoom changes so that it asks again.
    ZoomLayoutKeeper::of(owner)->entry(layout);
    layout->insertSpacerItem(index, new ZoomSpacerItem(owner, isHorizontal(layout), logical));
}

void addSpacing(QWidget* owner, QBoxLayout* layout, int logical)
{
    insertSpacing(owner, layout, -1, logical);
}

} // namespace Zoom
