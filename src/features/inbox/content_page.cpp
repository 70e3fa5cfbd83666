#include "features/inbox/content_page.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/chat/conversation_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "shell/app_scaffold.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/elegant_empty_state.h"
#include "ui/markdown/markdown_plain_text.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

ContentPage::ContentPage(Fetch fetch, std::function<void(const QString& location)> open, QWidget* parent)
    : QWidget(parent)
{
    if (!fetch) {
        fetch = [](int page, int limit) -> QCoro::Task<PaginatedResponse<Conversation>> {
            const ConversationService service(&DioClient::instance());
            PaginationParams params;
            params.page = page;
            params.limit = limit;
            co_return co_await service.getConversations(params);
        };
    }
    if (!open) {
        open = [](const QString& location) {
            if (Router* router = appRouter())
                runDetached(router->push(location));
        };
    }
    PaginatedListSettings settings;
    settings.pageSize = 20;
    settings.loadMoreThreshold = 0.8;
    settings.skeletonCount = 5;
    settings.listInsets = QMargins(0, 8, 0, 8);
    QPointer<ContentPage> self(this);
    // Rows are painted by CleanChatListItem's own painter with the list as
    // their context (its theme and zoom); no widget is made per row.
    auto paint = [self](QPainter& painter, const QRect& rect, const Conversation& item, int,
                     const PagedRowState& state) {
        if (self && self->_list)
            CleanChatListItem::paintRow(painter, self->_list, rect, self->shownRow(item), state.hovered);
    };
    auto height = [self](const Conversation& item, int, int width) {
        if (!self || !self->_list)
            return 88;
        return CleanChatListItem::heightFor(self->_list, self->shownRow(item), width);
    };
    _list = new PaginatedListView<Conversation>(std::move(fetch), paint, height, settings);
    _list->setRowNamer([](const Conversation& conversation) { return conversation.title; });
    _list->setEmptyState(
        new ElegantEmptyState(ElegantEmptyState::Content { QStringLiteral("No conversations yet"),
            QStringLiteral("Start a new conversation to see it here."), KitIcon::messagesSquare, {} }));
    connect(_list, &PaginatedListBase::rowActivated, this, [self, open](int index) {
        if (self && index >= 0 && index < self->_list->items().size())
            open(routeOf(self->_list->items().at(index)));
    });

    AppScaffoldOptions options;
    options.showBack = true;
    AppScaffold::fill(this, QStringLiteral("Content"), _list, options);
}

namespace {

CleanChatListItem::Content rowWithoutPreview(const Conversation& conversation)
{
    CleanChatListItem::Content content;
    content.title = conversation.title;
    content.time = conversation.updatedAt;
    return content;
}

// The last message's text as written (markdown), empty when there is none.
QString lastMessageText(const Conversation& conversation)
{
    return conversation.messages && !conversation.messages->isEmpty() ? conversation.messages->last().content
                                                                      : QString();
}

} // namespace

CleanChatListItem::Content ContentPage::rowOf(const Conversation& conversation)
{
    CleanChatListItem::Content content = rowWithoutPreview(conversation);
    content.preview = markdown_plain::previewText(lastMessageText(conversation));
    return content;
}

CleanChatListItem::Content ContentPage::shownRow(const Conversation& conversation) const
{
    CleanChatListItem::Content content = rowWithoutPreview(conversation);
    const QString text = lastMessageText(conversation);
    auto it = _plainPreviews.constFind(text);
    if (it == _plainPreviews.cend())
        it = _plainPreviews.insert(text, markdown_plain::previewText(text));
    content.preview = *it;
    return content;
}

QString ContentPage::routeOf(const Conversation& conversation)
{
    return QStringLiteral("/conversation/") + url_utils::pathSegment(conversation.id);
}
