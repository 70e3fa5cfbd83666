#include "ui/style/zoom_scope.h"

#include "ui/style/window_zoom.h"
#include "ui/style/zoom_provider.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLayout>
#include <QPointer>
#include <QSpacerItem>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The live scopes and window covers, few at any time: every font and size
// of the kit asks factorAt(), so the walk up the parents compares pointers
// against these instead of casting each parent or searching a window's
// children by name.
std::vector<const QWidget*>& liveScopes()
{
    static std::vector<const QWidget*> scopes;
    return scopes;
}

class WindowCover;
std::vector<const WindowCover*>& liveCovers()
{
    static std::vector<const WindowCover*> covers;
    return covers;
}

// The scope that covers a top-level window, kept as a child of the window
// so that it goes with it.
class WindowCover : public QObject {
public:
    explicit WindowCover(QWidget* window)
        : QObject(window)
    {
        liveCovers().push_back(this);
    }
    ~WindowCover() override { std::erase(liveCovers(), this); }

    static WindowCover* of(const QWidget* window, bool create)
    {
        // A cover leaves the list in its destructor: while the window goes,
        // a cover past it is no cover any more.
        for (const WindowCover* cover : liveCovers()) {
            if (cover->parent() == window)
                return const_cast<WindowCover*>(cover);
        }
        return create ? new WindowCover(const_cast<QWidget*>(window)) : nullptr;
    }

    QPointer<ZoomScope> scope;
};

QWidget* topOf(QWidget* widget)
{
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

bool isLiveScope(const QWidget* widget, const std::vector<const QWidget*>& scopes)
{
    return std::find(scopes.begin(), scopes.end(), widget) != scopes.end();
}

// The scope a widget reads its factor from: the nearest up its parent chain,
// else the one covering its window; null for none.
const ZoomScope* scopeAt(const QWidget* widget)
{
    const std::vector<const QWidget*>& scopes = liveScopes();
    if (scopes.empty())
        return nullptr;
    const QWidget* top = nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (isLiveScope(w, scopes))
            return static_cast<const ZoomScope*>(w);
        top = w;
    }
    if (!top || liveCovers().empty())
        return nullptr;
    const WindowCover* cover = WindowCover::of(top, false);
    return cover ? cover->scope.data() : nullptr;
}

// The widgets a change is sent to, each watched: what one of them does on
// the change may delete others before their turn.
QList<QPointer<QWidget>> guarded(const QList<QWidget*>& widgets)
{
    QList<QPointer<QWidget>> watched;
    watched.reserve(widgets.size());
    for (QWidget* w : widgets)
        watched.append(w);
    return watched;
}

} // namespace

void Zoom::coverWindow(ZoomScope* scope)
{
    QWidget* top = topOf(scope);
    if (top == scope)
        return;
    WindowCover* cover = WindowCover::of(top, true);
    if (cover->scope == scope)
        return;
    const qreal before = ZoomScope::factorAt(top);
    cover->scope = scope;
    if (qFuzzyCompare(before, scope->factor()))
        return;
    for (const QPointer<QWidget>& w : guarded(top->findChildren<QWidget*>())) {
        if (w && scopeAt(w) == scope && !scope->isAncestorOf(w)) {
            QEvent event(ZoomScope::changeEventType());
            QCoreApplication::sendEvent(w, &event);
        }
    }
}

ZoomScope::ZoomScope(QWidget* parent)
    : QWidget(parent)
{
    liveScopes().push_back(this);
}

ZoomScope::~ZoomScope()
{
    // Its children go after this body: from here on they read no factor
    // from it, as a cast would no longer find a scope in it either.
    std::erase(liveScopes(), this);
}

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
    // Widgets under a nested scope keep its factor; those of the window that
    // this scope covers take this one.
    QWidget* top = topOf(this);
    const WindowCover* cover = top != this ? WindowCover::of(top, false) : nullptr;
    const auto widgets
        = guarded((cover && cover->scope == this) ? top->findChildren<QWidget*>() : findChildren<QWidget*>());
    for (const QPointer<QWidget>& w : widgets) {
        // A widget's answer to the change may have deleted others (a part
        // that rebuilds itself at the new zoom).
        if (!w || scopeAt(w) != this)
            continue;
        QEvent event(changeEventType());
        QCoreApplication::sendEvent(w, &event);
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
    const ZoomScope* scope = scopeAt(widget);
    return scope ? scope->factor() : 1.0;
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

// One widget's lengths kept at their logical values: `apply()` sets them at
// the zoom in force, and runs again whenever the widget's factor changes
// (a zoom change, a show, a move under another scope). One keeper of each
// kind per widget, found again by its object name.
class ZoomWidgetKeeper : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == _widget
            && (event->type() == ZoomScope::changeEventType() || event->type() == QEvent::Show
                || event->type() == QEvent::ParentChange)
            && !qFuzzyCompare(ZoomScope::factorAt(_widget), _applied))
            apply();
        return false;
    }

    void apply()
    {
        _applied = ZoomScope::factorAt(_widget);
        applyAt(_applied);
    }

protected:
    ZoomWidgetKeeper(QWidget* widget, const QString& name)
        : QObject(widget)
        , _widget(widget)
    {
        setObjectName(name);
        widget->installEventFilter(this);
    }

    template<typename Keeper> static Keeper* find(QWidget* widget, const QString& name)
    {
        return static_cast<Keeper*>(widget->findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    }

    virtual void applyAt(qreal factor) = 0;

    QWidget* _widget;

private:
    qreal _applied = 1.0;
};

// Keeps a widget's font at its logical pixel size.
class ZoomFontKeeper final : public ZoomWidgetKeeper {
public:
    static void set(QWidget* widget, const QFont& font, qreal logicalPixels)
    {
        auto* keeper = find<ZoomFontKeeper>(widget, name());
        if (!keeper)
            keeper = new ZoomFontKeeper(widget);
        keeper->_font = font;
        keeper->_logical = logicalPixels;
        keeper->apply();
    }

private:
    explicit ZoomFontKeeper(QWidget* widget)
        : ZoomWidgetKeeper(widget, name())
    { }
    static QString name() { return QStringLiteral("vesk-zoom-font-keeper"); }

    void applyAt(qreal factor) override
    {
        QFont font = _font;
        font.setPixelSize(std::max(1, qRound(_logical * factor)));
        _widget->setFont(font);
    }

    QFont _font;
    qreal _logical = 0;
};

// Keeps a widget's fixed width and height, its limits and its own contents
// margins at their logical lengths.
class ZoomSizeKeeper final : public ZoomWidgetKeeper {
public:
    static ZoomSizeKeeper* of(QWidget* widget)
    {
        auto* keeper = find<ZoomSizeKeeper>(widget, name());
        return keeper ? keeper : new ZoomSizeKeeper(widget);
    }

    void set(std::optional<int> width, std::optional<int> height)
    {
        if (width)
            _width = *width >= 0 ? width : std::nullopt;
        if (height)
            _height = *height >= 0 ? height : std::nullopt;
        apply();
    }

    void setMaximumWidth(int width)
    {
        _maxWidth = width;
        apply();
    }

    void setMaximumHeight(int height)
    {
        _maxHeight = height;
        apply();
    }

    void setMargins(const QMargins& margins)
    {
        _margins = margins;
        apply();
    }

    void setMinimum(std::optional<int> width, std::optional<int> height)
    {
        if (width)
            _minWidth = width;
        if (height)
            _minHeight = height;
        apply();
    }

private:
    explicit ZoomSizeKeeper(QWidget* widget)
        : ZoomWidgetKeeper(widget, name())
    { }
    static QString name() { return QStringLiteral("vesk-zoom-size-keeper"); }

    void applyAt(qreal) override
    {
        if (_width)
            _widget->setFixedWidth(ZoomScope::px(_widget, *_width));
        if (_height)
            _widget->setFixedHeight(ZoomScope::px(_widget, *_height));
        if (_maxWidth)
            _widget->setMaximumWidth(scaledLimit(*_maxWidth));
        if (_maxHeight)
            _widget->setMaximumHeight(scaledLimit(*_maxHeight));
        if (_minWidth)
            _widget->setMinimumWidth(ZoomScope::px(_widget, *_minWidth));
        if (_minHeight)
            _widget->setMinimumHeight(ZoomScope::px(_widget, *_minHeight));
        if (_margins) {
            const QMargins& m = *_margins;
            _widget->setContentsMargins(ZoomScope::px(_widget, m.left()), ZoomScope::px(_widget, m.top()),
                ZoomScope::px(_widget, m.right()), ZoomScope::px(_widget, m.bottom()));
        }
    }

    int scaledLimit(int logical) const
    {
        return logical >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : ZoomScope::px(_widget, logical);
    }

    std::optional<int> _width;
    std::optional<int> _height;
    std::optional<int> _maxWidth;
    std::optional<int> _maxHeight;
    std::optional<int> _minWidth;
    std::optional<int> _minHeight;
    std::optional<QMargins> _margins;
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

void setFont(QWidget* widget, const QFont& font, qreal logicalPixels)
{
    ZoomFontKeeper::set(widget, font, logicalPixels);
}

void setFixedSize(QWidget* widget, int logicalWidth, int logicalHeight)
{
    ZoomSizeKeeper::of(widget)->set(logicalWidth, logicalHeight);
}

void setFixedWidth(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->set(logical, std::nullopt);
}

void setFixedHeight(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->set(std::nullopt, logical);
}

void setMaximumWidth(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->setMaximumWidth(logical);
}

void setMaximumHeight(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->setMaximumHeight(logical);
}

void setMinimumSize(QWidget* widget, int logicalWidth, int logicalHeight)
{
    ZoomSizeKeeper::of(widget)->setMinimum(logicalWidth, logicalHeight);
}

void setMinimumWidth(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->setMinimum(logical, std::nullopt);
}

void setMinimumHeight(QWidget* widget, int logical)
{
    ZoomSizeKeeper::of(widget)->setMinimum(std::nullopt, logical);
}

void setContentsMargins(QWidget* widget, int left, int top, int right, int bottom)
{
    ZoomSizeKeeper::of(widget)->setMargins(QMargins(left, top, right, bottom));
}

} // namespace Zoom
