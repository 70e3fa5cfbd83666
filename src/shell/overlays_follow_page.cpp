#include "shell/overlays_follow_page.h"

#include "navigation/router.h"
#include "navigation/router_navigator.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"

#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Tags each overlay with the page in front when it opened, and closes the
// dismissible ones of a page once another page is in front.
class OverlayPageWatch : public QObject {
public:
    explicit OverlayPageWatch(Router* router)
        : QObject(router)
        , _router(router)
        , _front(frontPageOf(router))
    {
        connect(router, &Router::stackChanged, this, &OverlayPageWatch::pageMayHaveChanged);
        watchHost();
    }

private:
    // The window's overlay layer, once the root navigator sits in the
    // window that has one (the frame is placed after the router is made).
    void watchHost()
    {
        if (_host)
            return;
        QWidget* root = _router ? _router->rootNavigator() : nullptr;
        if (!root || root->window() == root)
            return;
        _host = OverlayHost::of(root);
        if (!_host)
            return;
        connect(_host, &OverlayHost::entriesChanged, this, &OverlayPageWatch::tagNewEntries);
        tagNewEntries();
    }

    void tagNewEntries()
    {
        std::erase_if(_owners, [](const auto& owner) { return owner.first.isNull(); });
        if (!_host)
            return;
        for (OverlayEntry* entry : _host->entries()) {
            const bool known = std::any_of(
                _owners.begin(), _owners.end(), [entry](const auto& owner) { return owner.first == entry; });
            if (!known)
                _owners.emplace_back(entry, _front);
        }
    }

    void pageMayHaveChanged()
    {
        watchHost();
        QWidget* front = frontPageOf(_router);
        if (front == _front)
            return;
        _front = front;
        // Closing changes the entries; the list is walked on a copy.
        const auto owners = _owners;
        for (const auto& [entry, page] : owners) {
            if (entry && entry->isOpen() && entry->isDismissible() && page != front)
                entry->dismiss();
        }
    }

    QPointer<Router> _router;
    QPointer<QWidget> _front;
    QPointer<OverlayHost> _host;
    std::vector<std::pair<QPointer<OverlayEntry>, QPointer<QWidget>>> _owners;
};

} // namespace

QWidget* frontPageOf(const Router* router)
{
    if (!router)
        return nullptr;
    RouterNavigator* navigator = router->rootNavigator();
    QWidget* page = navigator ? navigator->currentPage() : nullptr;
    while (page) {
        RouterNavigator* inner = nullptr;
        for (RouterNavigator* candidate : page->findChildren<RouterNavigator*>()) {
            if (candidate->router() == router && candidate->depth() > 0) {
                inner = candidate;
                break;
            }
        }
        if (!inner)
            break;
        page = inner->currentPage();
    }
    return page;
}

void closeOverlaysWhenThePageChanges(Router* router)
{
    if (router)
        new OverlayPageWatch(router);
}
