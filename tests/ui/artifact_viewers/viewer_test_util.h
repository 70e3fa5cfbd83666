#pragma once

#include "data/artifacts/saga_review_data.h"
#include "data/artifacts/studio_document_io.h"
#include "data/chat/chat_resume_event.h"
#include "net/dio_client.h"
#include "ui/artifact_viewers/viewer_environment.h"
#include "ui/kit/overlays/overlay_entry.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/toast_stack.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"

#include <QTest>
#include <QWidget>

#include <memory>
#include <optional>

// The viewers' outside world, recorded: saves answer with a path (or
// none, as a cancelled dialog), chats and routes are remembered.
class RecordingViewerEnvironment : public ViewerEnvironment {
public:
    // What no override answers goes through the test's shared client.
    RecordingViewerEnvironment()
        : ViewerEnvironment(&DioClient::instance())
    { }
    std::optional<ArtifactIO> ioOverride;
    bool mayRelease = true;
    bool chatBound = true;
    bool chatAccepts = true;
    std::optional<QString> savePath = QStringLiteral("/tmp/saved");
    struct Saved {
        QByteArray bytes;
        QString extension;
        QString fileName;
    };
    QList<Saved> saved;
    QStringList events;
    QHash<QString, bool> connections;

    DioClient* client = nullptr; // null: the application's client
    std::shared_ptr<SagaReviewDataSource> sagaReviewSource() const override
    {
        return std::make_shared<HttpSagaReviewDataSource>(client ? client : &DioClient::instance());
    }
    std::optional<StudioDocumentIO> studioOverride;
    const StudioDocumentIO& studioIO() const override
    {
        return studioOverride ? *studioOverride : ViewerEnvironment::studioIO();
    }
    const ArtifactIO& io() const override { return ioOverride ? *ioOverride : ViewerEnvironment::io(); }
    QCoro::Task<std::optional<QString>> saveRawBytesAs(
        QByteArray bytes, QString extension, QString fileName, QPointer<QWidget>) override
    {
        saved << Saved { bytes, extension, fileName };
        // A copy: co_return of a member would move it out.
        std::optional<QString> answer = savePath;
        co_return answer;
    }
    bool openExternal(const QUrl& url) override
    {
        events << QStringLiteral("external:") + url.toString();
        return true;
    }
    void copyToClipboard(const QString& text) override { events << QStringLiteral("copy:") + text; }
    void openRoute(const QString& location, RouteExtra extra) override
    {
        events << QStringLiteral("route:") + location;
        lastRouteExtra = std::move(extra);
    }
    RouteExtra lastRouteExtra;
    bool mayReleaseBroadcasts() const override { return mayRelease; }
    bool canSendToConversation(const std::optional<QString>& id) const override { return chatBound && id; }
    QList<QPair<QPointer<QObject>, std::function<void()>>> bindingWatchers;
    void watchChatBinding(QObject* context, std::function<void()> onChange) override
    {
        bindingWatchers.append({ context, std::move(onChange) });
    }
    // The composer binds to a chat or lets it go.
    void setChatBound(bool bound)
    {
        chatBound = bound;
        for (const auto& [context, onChange] : bindingWatchers) {
            if (context)
                onChange();
        }
    }
    QCoro::Task<bool> sendChatMessage(
        QString conversationId, QString text, QString artifactId, QString fingerprint) override
    {
        events << QStringLiteral("chat:%1|%2|%3|%4").arg(conversationId, text, artifactId, fingerprint);
        co_return chatAccepts;
    }
    QCoro::Task<bool> sendInterruptResponse(QString conversationId, QString interruptId, QString action,
        std::shared_ptr<const ChatResumeEvent> event) override
    {
        events << QStringLiteral("interrupt:%1|%2|%3|%4")
                      .arg(conversationId, interruptId, action,
                          json::printed(event ? event->toJson() : Json()));
        co_return true;
    }
    QCoro::Task<QHash<QString, bool>> connectedProviders() override
    {
        QHash<QString, bool> answer = connections;
        co_return answer;
    }
};

// Installs a recording environment for the life of the guard.
struct ViewerEnvironmentGuard {
    std::shared_ptr<RecordingViewerEnvironment> env = std::make_shared<RecordingViewerEnvironment>();
    ViewerEnvironmentGuard() { ViewerEnvironment::setCurrent(env); }
    ~ViewerEnvironmentGuard() { ViewerEnvironment::setCurrent(nullptr); }
};

// A shown window with an overlay host that holds the viewer under test.
class ViewerWindow : public QWidget {
public:
    explicit ViewerWindow(int width = 720, int height = 900)
    {
        resize(width, height);
        show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(this);
    }
    OverlayHost* host() { return OverlayHost::of(this); }
    // The toasts raised and not yet gone, in the order they show: the one on
    // screen, then those waiting their turn.
    QStringList toastTitles()
    {
        QStringList titles;
        for (auto* toast : host()->toastStack()->toasts())
            titles << toast->item().title;
        for (const ToastItem& item : host()->toastStack()->waiting())
            titles << item.title;
        return titles;
    }
    // Presses the button labelled `label` of the dialog on top.
    bool pressDialogButton(const QString& label)
    {
        OverlayEntry* top = host()->topEntry();
        if (!top)
            return false;
        for (auto* b : top->findChildren<PrimaryButton*>()) {
            if (b->text() == label) {
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
                return true;
            }
        }
        for (auto* b : top->findChildren<TextActionButton*>()) {
            if (b->text() == label) {
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
                return true;
            }
        }
        return false;
    }
};

inline void clickOn(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}
