#pragma once

#include "features/inbox/inbox_services.h"
#include "ui/kit/kit_widget.h"
#include "ui/kit/text_action_button.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ContextualListView;
class ElegantIconButton;
class ElegantListControls;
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
    QList<InboxTapRow*> rows() const { return _rows; }
    TextActionButton* showOlderButton() const { return _older; }
    QString shownMessage() const { return _message; }

private:
    void render();
    QWidget* buildRow(const EmailThread& thread);
    static QString signatureOf(const EmailThread& thread);

    EmailsViewModel* _vm;
    ContextualListView* _snapshot = nullptr;
    ElegantListControls* _controls = nullptr;
    TextActionButton* _check = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QList<QWidget*> _bodyWidgets;
    QList<InboxTapRow*> _rows;
    QPointer<TextActionButton> _older;
    QString _message;
    QWidget* _rowsBlock = nullptr; // the rows on show, kept while the list only grows
    QStringList _shownSignatures;
};

// "/emails/:threadKey": one mail thread with its messages.
class EmailThreadPage : public QWidget {
    Q_OBJECT
public:
    EmailThreadPage(QString threadKey, InboxServices services = {}, QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }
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
    bool _loading = true;
    std::optional<EmailThreadDetail> _detail;
    QString _title;
    QWidget* _host = nullptr;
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

    void openFilterMenu();
    void openOverflowMenu();

private:
    void render();

    NotificationsViewModel* _vm;
    ElegantIconButton* _filter = nullptr;
    ElegantIconButton* _overflow = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QList<QWidget*> _bodyWidgets;
    QString _message;
    int _rowCount = 0;
};
