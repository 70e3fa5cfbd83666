#pragma once

#include "navigation/page_chrome.h"

#include <QWidget>

// Holds a page's chrome in the page chrome registry while it exists and shows
// its body; the shell's top bar shows the chrome. Changing a field replaces
// the entry (it becomes current only while it is the top one).
class PageScaffold : public QWidget {
    Q_OBJECT
public:
    explicit PageScaffold(QWidget* body, PageChrome chrome = {}, QWidget* parent = nullptr);
    ~PageScaffold() override;

    const PageChrome& chrome() const { return _chrome; }
    void setChrome(const PageChrome& chrome);
    void setTitle(const std::optional<QString>& title);

private:
    PageChrome _chrome;
    PageChromeRegistry::Handle _handle;
};
