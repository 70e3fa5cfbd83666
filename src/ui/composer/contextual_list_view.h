#pragma once

#include "base/json.h"
#include "data/chat_payloads/screen_snapshot.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ActiveScreenContext;

// What a list page reports of its list: the module's names and the items
// already turned into JSON maps, with the summary of the whole list.
struct ContextualListContent {
    QString source; // the snapshot's dotted source, e.g. "documents.list"
    QString moduleId;
    QString title;
    QString envelopeKey; // the items are listed under this key
    QList<Json> items;
    std::optional<QString> summary; // of the items; used when there is at least one
    std::optional<QString> emptySummary; // used when there is none

    // Fills `items` and `summary` from a page's own records.
    template<typename T>
    void setItems(const QList<T>& records, const std::function<Json(const T&)>& itemToJson,
        const std::function<std::optional<QString>(const QList<T>&)>& summarize)
    {
        items.clear();
        items.reserve(records.size());
        for (const T& record : records)
            items.append(itemToJson(record));
        summary = summarize && !records.isEmpty() ? summarize(records) : std::nullopt;
    }
};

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
