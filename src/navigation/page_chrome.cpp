#include "navigation/page_chrome.h"

#include "navigation/route_declarations.h"

#include <algorithm>

QString pageChromeTitle(const PageChrome& chrome, const QString& fullPattern)
{
    if (chrome.title && !chrome.title->trimmed().isEmpty())
        return *chrome.title;
    return declaredRouteTitle(fullPattern);
}

PageChromeRegistry& PageChromeRegistry::instance()
{
    static PageChromeRegistry* registry = new PageChromeRegistry;
    return *registry;
}

PageChromeRegistry::Handle PageChromeRegistry::push(const PageChrome& chrome)
{
    auto handle = std::make_shared<Entry>(Entry { chrome });
    _stack.push_back(handle);
    emit currentChanged();
    return handle;
}

void PageChromeRegistry::replace(const Handle& handle, const PageChrome& chrome)
{
    if (!handle)
        return;
    handle->chrome = chrome;
    if (!_stack.empty() && _stack.back() == handle)
        emit currentChanged();
}

void PageChromeRegistry::pop(const Handle& handle)
{
    const auto it = std::find(_stack.begin(), _stack.end(), handle);
    if (it == _stack.end())
        return;
    const bool wasTop = it + 1 == _stack.end();
    _stack.erase(it);
    if (wasTop)
        emit currentChanged();
}

const PageChrome& PageChromeRegistry::current() const
{
    static const PageChrome empty;
    return _stack.empty() ? empty : _stack.back()->chrome;
}

void PageChromeRegistry::resetForTesting()
{
    _stack.clear();
    emit currentChanged();
}
