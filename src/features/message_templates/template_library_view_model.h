#pragma once

#include "base/loadable.h"
#include "base/view_model.h"
#include "data/message_templates/message_template.h"
#include "features/message_templates/message_templates_services.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// One status choice of a library's status filter.
struct TemplateStatusOption {
    QString label;
    std::optional<QString> value; // a status's wire value; none: all
};

// What one channel's library page is: the one table the four pages differ by.
struct TemplateLibrary {
    TemplateChannel channel;
    QString title;
    QString introId;
    QString introDescription;
    QString loadMessage;
    QString formRoute;
    QString emptyTitle;
    QString emptyText;
    QString confirmTitle;
    QString confirmText;
    QList<TemplateStatusOption> statusOptions; // empty: no status filter
    bool syncs = false; // WhatsApp: the automatic sync and "Check status"
    // The second text a search also matches; none: the name only.
    std::function<std::optional<QString>(const MessageTemplate&)> alsoSearched;
    std::function<QString(const MessageTemplate&)> subtitle;
    std::function<std::optional<QString>(const MessageTemplate&)> statusLabel;
    std::function<std::optional<QString>(const MessageTemplate&)> statusHint;

    static const TemplateLibrary& whatsApp();
    static const TemplateLibrary& sms();
    static const TemplateLibrary& email();
    static const TemplateLibrary& voice();
};

namespace template_library {
// A text of more than 60 characters cut to 60 and "...".
QString shortened(const QString& text);

// The time of the last WhatsApp sync, kept for the process and shared by
// every WhatsApp library page. Tests reset it.
std::optional<QDateTime> lastSync();
void setLastSync(std::optional<QDateTime> time);
inline constexpr int syncThrottleSeconds = 120;
} // namespace template_library

struct TemplateLibraryState {
    // A reload keeps the list and its face until its answer.
    Loadable<QList<MessageTemplate>> templates;
    bool syncing = false;
    QString search;
    QString sort = QStringLiteral("newest"); // or "az"
    std::optional<QString> statusFilter;
};

// One channel's template library: load, search, status filter, sort,
// remove after a confirmation, and for WhatsApp the throttled automatic
// sync and "Check status".
class TemplateLibraryViewModel : public StateViewModel<TemplateLibraryState> {
    Q_OBJECT
public:
    TemplateLibraryViewModel(
        const TemplateLibrary& library, MessageTemplatesServices services, QObject* parent = nullptr);

    const TemplateLibrary& library() const { return _library; }
    void setPresenter(const FeaturePresenter& presenter) { _services.presenter = presenter; }

    // Opening: the load and, for WhatsApp, the automatic sync side by side.
    void open();
    void load();
    void sync();
    void setSearch(const QString& text);
    void setSort(const QString& sort);
    void setStatusFilter(const std::optional<QString>& value);
    void openCreate();
    void openEdit(const MessageTemplate& item);
    void remove(const MessageTemplate& item);

    // The loaded templates in server order (none before the first load).
    QList<MessageTemplate> templates() const { return _state.templates.valueOr(); }
    QList<MessageTemplate> displayed() const;
    QString statusFilterLabel() const;
    QString sortLabel() const;

private:
    QCoro::Task<> doLoad();
    QCoro::Task<> doAutoSync();
    QCoro::Task<> doSync();
    QCoro::Task<> doOpen(RouteExtra extra);
    QCoro::Task<> doRemove(MessageTemplate item);
    QCoro::Task<QList<MessageTemplate>> list() const;

    const TemplateLibrary& _library;
    MessageTemplatesServices _services;
};
