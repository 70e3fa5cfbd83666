#include "features/inbox/content_page.h"

#include "base/async.h"
#include "base/url_utils.h"
#include "data/chat/conversation_service.h"
#include "navigation/router.h"
#include "net/dio_client.h"
#include "shell/app_scaffold.h"
#include "ui/content/paginated_list_view.h"
#include "ui/kit/elegant_empty_state.h"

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
    // Rows are CleanChatListItem's own painting: a row widget, parented to the
    // list so it reads the list's theme and zoom, paints into the cell.
    auto paint
        = [self](QPainter& painter, const QRect& rect, const Conversation& item, int, const PagedRowState&) {
              if (!self || !self->_list)
                  return;
              CleanChatListItem stamp(rowOf(item), self->_list);
              stamp.setAttribute(Qt::WA_DontShowOnScreen);
              stamp.resize(rect.size());
              stamp.render(&painter, rect.topLeft(), QRegion(), QWidget::DrawChildren);
          };
    auto height = [self](const Conversation& item, int, int width) {
        if (!self || !self->_list)
            return 88;
        const CleanChatListItem stamp(rowOf(item), self->_list);
        return stamp.heightForWidth(width);
    };
    _list = new PaginatedListView<Conversation>(std::move(fetch), paint, height, settings);
    _list->setEmptyState(
        new ElegantEmptyState(ElegantEmptyState::Content { QStringLiteral("No conversations yet"),
            QStringLiteral("Start a new conversation to see it here."), KitIcon::messagesSquare, {} }));
    connect(_list, &PaginatedListBase::rowActivated, this, [self, open](int index) {
        if (self && index >= 0 && index < self->_list->items().size())
            open(routeOf(self->_list->items().at(index)));
    });

    AppScaffoldOptions options;
    options.showBack = true;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new AppScaffold(QStringLiteral("Content"), _list, options));
}

CleanChatListItem::Content ContentPage::rowOf(const Conversation& conversation)
{
    CleanChatListItem::Content content;
    content.title = conversation.title;
    if (conversation.messages && !conversation.messages->isEmpty())
        content.preview = conversation.messages->last().content;
    content.time = conversation.updatedAt;
    return content;
}

QString ContentPage::routeOf(const Conversation& conversation)
{
    return QStringLiteral("/conversation/") + url_utils::pathSegment(conversation.id);
}
