#include "ui/kit/refresh_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <memory>

namespace KitKeys {

namespace {

// The refresh of a page, kept on it as a child.
class RefreshHandle : public QObject {
public:
    RefreshHandle(QWidget* page, std::shared_ptr<std::function<void()>> refresh)
        : QObject(page)
        , _page(page)
        , _refresh(std::move(refresh))
    {
        setObjectName(QString::fromLatin1(name));
    }
    static constexpr char name[] = "kitRefreshHandle";
    QWidget* page() const { return _page; }
    void run() const { (*_refresh)(); }

private:
    QWidget* _page;
    std::shared_ptr<std::function<void()>> _refresh;
};

bool isRefreshKey(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_F5 && mods == Qt::NoModifier)
        || (key->key() == Qt::Key_R && mods == Qt::ControlModifier);
}

// F5 or Ctrl+R that reaches a window unread came from outside every page
// with refresh keys (inside one, its shortcut takes the key first): from
// the rail, the top bar, the composer, or a window whose focus is on
// nothing. It goes to the one page with refresh keys the window shows;
// with none, or more than one side by side, nothing is refreshed.
class WindowRefreshPass : public QObject {
public:
    using QObject::QObject;

    static void installOnce()
    {
        static QPointer<WindowRefreshPass> pass;
        if (pass || !qApp)
            return;
        pass = new WindowRefreshPass(qApp);
        qApp->installEventFilter(pass);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || !isRefreshKey(static_cast<QKeyEvent*>(event)))
            return false;
        const RefreshHandle* shown = nullptr;
        const QString name = QString::fromLatin1(RefreshHandle::name);
        for (const QObject* child : window->findChildren<QObject*>(name)) {
            const auto* handle = dynamic_cast<const RefreshHandle*>(child);
            if (!handle)
                continue;
            QWidget* page = handle->page();
            if (!page->isVisible() || page->window() != window)
                continue;
            if (shown)
                return false;
            shown = handle;
        }
        if (!shown)
            return false;
        event->accept();
        shown->run();
        return true;
    }
};

} // namespace

void installRefreshKeys(QWidget* page, std::function<void()> refresh)
{
    auto shared = std::make_shared<std::function<void()>>(std::move(refresh));
    for (const QKeySequence& keys : { QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R) }) {
        auto* shortcut = new QShortcut(keys, page);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, page, [shared] { (*shared)(); });
    }
    new RefreshHandle(page, shared);
    WindowRefreshPass::installOnce();
}

} // namespace KitKeys
