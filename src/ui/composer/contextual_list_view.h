#pragma once

#include "base/json.h"
#include "data/chat_payloads/screen_snapshot.h"
#include "ui/composer/contextual_list_content.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ActiveScreenContext;

// Wraps a list page's content, shown unchanged, and while it exists tells
// the assistant what the list holds: once its first frame is done it
// installs its snapshot builder (for any route) in the application's
// screen context, installs it again with every new content, and removes
// whatever builder is installed when it goes away.
class ContextualListView : public QWidget {
    Q_OBJECT
public:
    // `context` null: the application's screen context.
    explicit ContextualListView(QWidget* child, ContextualListContent content, QWidget* parent = nullptr,
        ActiveScreenContext* context = nullptr);
    ~ContextualListView() override;

    void setContent(ContextualListContent content);
    const ContextualListContent& content() const { return _content; }
    QWidget* child() const { return _child; }
    bool isInstalled() const { return _installed; }

    // One module listing the items; `capturedAt` is the time of the call.
    static ScreenSnapshot buildSnapshot(const ContextualListContent& content);

private:
    void install();

    QWidget* _child;
    ContextualListContent _content;
    QPointer<ActiveScreenContext> _context;
    bool _installed = false;
};
