#pragma once

#include "data/message_templates/message_template.h"
#include "ui/kit/kit_widget.h"

#include <functional>
#include <optional>

class ElegantIconButton;
class KitLabel;

// The status pill of a template: its label (the page's, else the default of
// the status), the status's colours, the rejection reason and the page's hint
// as tooltips.
class TemplateStatusChip : public KitWidget {
    Q_OBJECT
public:
    TemplateStatusChip(MessageTemplateStatus status, std::optional<QString> rejectionReason,
        std::optional<QString> label = std::nullopt, std::optional<QString> hint = std::nullopt,
        QWidget* parent = nullptr);

    static QString defaultLabel(MessageTemplateStatus status);
    QString label() const { return _label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MessageTemplateStatus _status;
    QString _label;
};

// One template of a library: name and subtitle, the status chip, and the
// more-options menu with Edit (only for approved, rejected and paused
// templates) and Remove.
class TemplateListRow : public KitWidget {
    Q_OBJECT
public:
    struct Content {
        MessageTemplate item;
        bool striped = false;
        QString subtitle;
        std::optional<QString> statusLabel;
        std::optional<QString> statusHint;
    };
    explicit TemplateListRow(Content content, QWidget* parent = nullptr);

    enum class MenuAction { edit, remove };
    struct MenuEntry {
        MenuAction action;
        QString label;
        bool enabled;
        bool destructive;
    };
    static QList<MenuEntry> menuEntries(MessageTemplateStatus status);

    TemplateStatusChip* chip() const { return _chip; }
    ElegantIconButton* moreButton() const { return _more; }
    void openMenu();
    void choose(MenuAction action);

Q_SIGNALS:
    void editRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content _content;
    TemplateStatusChip* _chip = nullptr;
    ElegantIconButton* _more = nullptr;
};
