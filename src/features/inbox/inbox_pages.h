#pragma once

#include "base/loadable.h"
#include "features/inbox/inbox_services.h"
#include "ui/kit/clean_notification_list_item.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/text_action_button.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppScaffold;
class ContextualListView;
class ElegantIconButton;
class ElegantListControls;
class LazyRowColumn;
class LoadFaces;
class EmailsViewModel;
class NotificationsViewModel;
class QVBoxLayout;
class TextActionButton;

// A tappable block holding laid-out children (a mail row).
class InboxTapRow : public KitWidget {
    Q_OBJECT
public:
    explicit InboxTapRow(QWidget* parent = nullptr);

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void clicked() override { Q_EMIT activated(); }
};

// "/emails": the mail threads of the connected mailboxes.
class EmailsPage : public QWidget {
    Q_OBJECT
public:
    explicit EmailsPage(InboxServices services = {}, QWidget* parent = nullptr);

    EmailsViewModel* viewModel() const { return _vm; }
    ElegantListControls* controls() const { return _controls; }
    TextActionButton* checkButton() const { return _check; }
    // The rows built (those in view).
    QList<InboxTapRow*> rows() const;
    LazyRowColumn* list() const { return _list; }
    TextActionButton* showOlderButton() const { return _older; }
    QString shownMessage() const { return _message; }

private:
    void render();
    QWidget* buildRow(const EmailThread& thread);
    int rowHeight(const EmailThread& thread, int width);
    static QString signatureOf(const EmailThread& thread);

    EmailsViewModel* _vm;
    ContextualListView* _snapshot = nullptr;
    ElegantListControls* _controls = nullptr;
    TextActionButton* _check = nullptr;
    LoadFaces* _faces = nullptr;
    // The rows' column and, under it, the footer rebuilt with each render.
    QVBoxLayout* _bodyLayout = nullptr;
    QList<QWidget*> _bodyWidgets;
    LazyRowColumn* _list = nullptr;
    bool _offersConnect = false; // the empty face's "Connect an account"
    std::shared_ptr<QList<EmailThread>> _shown = std::make_shared<QList<EmailThread>>();
    QHash<int, int> _rowHeights; // by row shape, at _rowHeightsWidth and _rowHeightsZoom
    int _rowHeightsWidth = -1;
    qreal _rowHeightsZoom = 0;
    QPointer<TextActionButton> _older;
    QString _message;
    QStringList _shownSignatures;
};

// "/emails/:threadKey": one mail thread with its messages.
class EmailThreadPage : public QWidget {
    Q_OBJECT
public:
    EmailThreadPage(QString threadKey, InboxServices services = {}, QWidget* parent = nullptr);

    bool isLoading() const { return !_load.isSettled(); }
    const std::optional<EmailThreadDetail>& detail() const { return _detail; }
    QString title() const { return _title; }
    QStringList shownTexts() const; // the texts of the body, for tests

    // "09:07" today, else "5/3 09:07" (local time).
    static QString whenText(const QDateTime& time, const QDateTime& now);

private:
    QCoro::Task<> load();
    void render();

    QString _threadKey;
    InboxServices _services;
    LoadOnly _load; // the thread's one load; none found is the empty face
    std::optional<EmailThreadDetail> _detail;
    QString _title;
    AppScaffold* _scaffold = nullptr;
    LoadFaces* _faces = nullptr;
    QWidget* _host = nullptr; // the messages, the faces' content
    QVBoxLayout* _hostLayout = nullptr;
};

// "/notifications": the in-app notifications by type group.
class NotificationsPage : public QWidget {
    Q_OBJECT
public:
    explicit NotificationsPage(InboxServices services = {}, QWidget* parent = nullptr);

    NotificationsViewModel* viewModel() const { return _vm; }
    ElegantIconButton* filterButton() const { return _filter; }
    ElegantIconButton* overflowButton() const { return _overflow; }
    QString shownMessage() const { return _message; }
    int rowCount() const { return _rowCount; }
    // The rows built (those in view).
    QList<CleanNotificationListItem*> rows() const;

    void openFilterMenu();
    void openOverflowMenu();

private:
    void render();
    static CleanNotificationListItem::Content contentOf(const NotificationModel& notification);
    int rowHeight(const NotificationModel& notification, int width);

    NotificationsViewModel* _vm;
    LazyRowColumn* _list = nullptr;
    std::shared_ptr<const QList<NotificationModel>> _shown; // the rows' notifications
    QHash<QString, int> _rowHeights; // by id and read state, at _rowHeightsWidth and _rowHeightsZoom
    int _rowHeightsWidth = -1;
    qreal _rowHeightsZoom = 0;
    ElegantIconButton* _filter = nullptr;
    ElegantIconButton* _overflow = nullptr;
    LoadFaces* _faces = nullptr;
    // The rows' column; over it, while a reload failed, the failure.
    QVBoxLayout* _bodyLayout = nullptr;
    QList<QWidget*> _bodyWidgets;
    QString _message;
    int _rowCount = 0;
};
