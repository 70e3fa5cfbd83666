#include "ui/composer/contextual_list_view.h"

#include "base/after_frame.h"
#include "workspace/active_screen_context.h"
#include "workspace/app_state.h"

#include <QVBoxLayout>

ContextualListView::ContextualListView(
    QWidget* child, ContextualListContent content, QWidget* parent, ActiveScreenContext* context)
    : QWidget(parent)
    , _child(child)
    , _content(std::move(content))
    , _context(context ? context : &AppState::activeScreenContext())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (_child)
        layout->addWidget(_child);
    QPointer<ContextualListView> self(this);
    afterFrame(this, [self] {
        if (self && self->isVisible())
            self->install();
    });
}

ContextualListView::~ContextualListView()
{
    if (_installed && _context && !_context->isDisposed())
        _context->setBuilder({});
}

void ContextualListView::setContent(ContextualListContent content)
{
    _content = std::move(content);
    if (_installed)
        install();
}

void ContextualListView::install()
{
    if (!_context || _context->isDisposed())
        return;
    _installed = true;
    // A fresh builder each time, so the context takes it as a change.
    _context->setBuilder(makeScreenSnapshotBuilder([content = _content]() -> std::optional<ScreenSnapshot> {
        return buildSnapshot(content);
    }),
        std::nullopt, this);
}

ScreenSnapshot ContextualListView::buildSnapshot(const ContextualListContent& content)
{
    ScreenSnapshotModule module;
    module.moduleId = content.moduleId;
    module.title = content.title;
    module.itemCount = content.items.size();
    module.summary = content.items.isEmpty() ? content.emptySummary : content.summary;
    module.envelope = Json::object();
    if (!content.items.isEmpty()) {
        Json list = Json::array();
        for (const Json& item : content.items)
            list.push_back(item);
        module.envelope[json::toStd(content.envelopeKey)] = std::move(list);
    }
    ScreenSnapshot snapshot;
    snapshot.source = content.source;
    snapshot.capturedAt = ScreenSnapshot::nowText();
    snapshot.modules << module;
    return snapshot;
}
