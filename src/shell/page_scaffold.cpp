#include "shell/page_scaffold.h"

#include <QVBoxLayout>

PageScaffold::PageScaffold(QWidget* body, PageChrome chrome, QWidget* parent)
    : QWidget(parent)
    , _chrome(std::move(chrome))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (body)
        layout->addWidget(body);
    _handle = PageChromeRegistry::instance().push(_chrome);
}

PageScaffold::~PageScaffold()
{
    PageChromeRegistry::instance().pop(_handle);
}

void PageScaffold::setChrome(const PageChrome& chrome)
{
    _chrome = chrome;
    PageChromeRegistry::instance().replace(_handle, _chrome);
}

void PageScaffold::setTitle(const std::optional<QString>& title)
{
    if (_chrome.title == title)
        return;
    _chrome.title = title;
    PageChromeRegistry::instance().replace(_handle, _chrome);
}
