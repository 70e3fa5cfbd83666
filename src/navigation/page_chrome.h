#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What a page shows in the shell's top bar. The action widgets belong to the
// page; the bar shows them while the chrome is current.
struct PageChrome {
    std::optional<QString> title;
    QList<QPointer<QWidget>> actions;
    std::optional<bool> showBack; // unset: navigation decides
    std::function<void()> onBack;
    bool hideShellToggles = false;
};

// The title a bar shows for `chrome` over the page matched by `fullPattern`
// (RouteState::fullPath): the chrome's own, else the route's declared one,
// so that no page leaves the bar without a title.
QString pageChromeTitle(const PageChrome& chrome, const QString& fullPattern);

// A page's own bar (its Back and title over the content, as the onboarding
// frame draws it) is marked, so that the focus a page takes on arrival goes
// past it into the content, the bar's controls staying a Tab away.
namespace page_bar {

inline constexpr char property[] = "veskPageBar";

inline void mark(QWidget* bar)
{
    bar->setProperty(property, true);
}

// Whether `widget` lies in a marked bar inside `page`.
inline bool holds(const QWidget* page, const QWidget* widget)
{
    for (const QWidget* at = widget; at && at != page; at = at->parentWidget()) {
        if (at->property(property).toBool())
            return true;
    }
    return false;
}

} // namespace page_bar

// The process-wide stack of page chromes; the top entry is current.
class PageChromeRegistry : public QObject {
    Q_OBJECT
public:
    struct Entry;
    using Handle = std::shared_ptr<Entry>;

    static PageChromeRegistry& instance();

    Handle push(const PageChrome& chrome);
    // Makes the chrome current only when `handle` is the top entry.
    void replace(const Handle& handle, const PageChrome& chrome);
    void pop(const Handle& handle);

    const PageChrome& current() const;
    int depth() const { return static_cast<int>(_stack.size()); }
    void resetForTesting();

Q_SIGNALS:
    void currentChanged();

private:
    PageChromeRegistry() = default;
    std::vector<Handle> _stack;
};

struct PageChromeRegistry::Entry {
    PageChrome chrome;
};
