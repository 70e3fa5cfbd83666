#include "ui/kit/overlays/elegant_dialogs.h"

#include "ui/kit/elegant_card.h"
#include "ui/kit/kit_icon_view.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/overlay_host.h"
#include "ui/kit/overlays/overlay_styles.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using OverlayStyles::dialogStyle;

TextActionButtonStyle dialogTextButton()
{
    TextActionButtonStyle s = TextActionButtonStyles::standard;
    s.label = s.label.withWeight(600);
    return s;
}

KitLabel* titleLabel(const QString& text, QWidget* parent)
{
    auto label = new KitLabel(text, KitText::title, ink(&AppTheme::txtPrimary), parent);
    label->setObjectName(QStringLiteral("dialogTitle"));
    return label;
}

KitLabel* bodyLabel(const QString& text, QWidget* parent)
{
    auto label = new KitLabel(text, KitText::body, ink(&AppTheme::txtSecondary), parent);
    label->setObjectName(QStringLiteral("dialogBody"));
    return label;
}

PrimaryButton* primaryButton(const QString& text, QWidget* parent, bool destructive = false)
{
    PrimaryButtonStyle s = destructive ? PrimaryButtonStyles::destructive : PrimaryButtonStyles::standard;
    s.height = dialogStyle().buttonHeight;
    s.radius = dialogStyle().buttonRadius;
    return new PrimaryButton(text, parent, s);
}

// A dialog of the kit's frame at the standard width, not yet shown.
template<typename T>
ElegantCardDialog<T> makeDialog(OverlayHost* host, bool countsAsModal, bool dismissible = true)
{
    DialogFrame frame;
    frame.maxWidth = dialogStyle().maxWidth;
    frame.inset = dialogStyle().windowInset;
    return createElegantCardDialog<T>(host, frame, dismissible, countsAsModal);
}

// The title behind a warning triangle of the title's height, in the warning colour.
QWidget* warningTitle(const QString& text, QWidget* parent)
{
    auto row = new QWidget(parent);
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(parent, 8));
    auto icon = new KitIconView(KitIcon::alertTriangle, 22, ink(&AppTheme::warningClr), row);
    icon->setObjectName(QStringLiteral("dialogTitleIcon"));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(titleLabel(text, row), 1, Qt::AlignVCenter);
    return row;
}

QHBoxLayout* buttonRow(QVBoxLayout* column)
{
    auto row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    column->addLayout(row);
    return row;
}

template<typename T> QCoro::Task<std::optional<T>> run(const ElegantCardDialog<T>& dialog)
{
    dialog.entry->open();
    return dialog.result();
}

} // namespace

QString toString(UnsavedChangesChoice choice)
{
    switch (choice) {
    case UnsavedChangesChoice::save:
        return QStringLiteral("UnsavedChangesChoice.save");
    case UnsavedChangesChoice::discard:
        return QStringLiteral("UnsavedChangesChoice.discard");
    case UnsavedChangesChoice::cancel:
        return QStringLiteral("UnsavedChangesChoice.cancel");
    }
    return {};
}

namespace overlay_detail {

DialogEntry* createDialog(OverlayHost* host, OverlaySurface* surface, const DialogFrame& frame,
    bool dismissible, bool countsAsModal)
{
    auto entry = new DialogEntry(host, surface, frame);
    entry->setDismissible(dismissible);
    entry->setCountsAsModal(countsAsModal);
    return entry;
}

} // namespace overlay_detail

QCoro::Task<std::optional<bool>> showElegantConfirm(
    const QWidget* context, const QString& title, const QString& confirmLabel, ElegantConfirmOptions options)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host) {
        delete options.bodyWidget;
        co_return std::nullopt;
    }
    const ElegantCardDialog<bool> d = makeDialog<bool>(host, true, options.dismissible);
    const OverlayCloser<bool> closer = d.closer();
    QVBoxLayout* column = d.card->bodyLayout();

    QWidget* card = d.card;
    column->addWidget(options.warningIcon ? warningTitle(title, card) : titleLabel(title, card));
    if (options.bodyWidget) {
        column->addSpacing(dialogStyle().bodyGap);
        options.bodyWidget->setParent(card);
        column->addWidget(options.bodyWidget);
    } else if (!options.body.isEmpty()) {
        column->addSpacing(dialogStyle().bodyGap);
        column->addWidget(bodyLabel(options.body, card));
    }
    column->addSpacing(dialogStyle().buttonsGap);
    QHBoxLayout* row = buttonRow(column);
    auto cancel = new TextActionButton(options.cancelLabel, card, dialogTextButton());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(cancel, &TextActionButton::activated, cancel, [closer] { closer.close(false); });
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    row->addSpacing(dialogStyle().confirmButtonSpacing);
    auto confirm = primaryButton(confirmLabel, card, options.destructive);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    QObject::connect(confirm, &PrimaryButton::activated, confirm, [closer] { closer.close(true); });
    row->addWidget(confirm, 0, Qt::AlignVCenter);
    // A focused button takes Enter itself; otherwise the safe answer is the
    // default of a destructive question.
    const bool defaultAnswer = !options.destructive;
    d.entry->setDefaultAction([closer, defaultAnswer] { closer.close(defaultAnswer); });
    // Opened from the keyboard, the keys start on that default answer.
    d.entry->setKeyboardStart(defaultAnswer ? static_cast<QWidget*>(confirm) : cancel);
    co_return co_await run(d);
}

QCoro::Task<> showElegantInfoDialog(
    const QWidget* context, const QString& title, const QString& message, const QString& dismissLabel)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return;
    const ElegantCardDialog<bool> d = makeDialog<bool>(host, true);
    const OverlayCloser<bool> closer = d.closer();
    QVBoxLayout* column = d.card->bodyLayout();

    QWidget* card = d.card;
    column->addWidget(titleLabel(title, card));
    column->addSpacing(dialogStyle().titleGap);
    column->addWidget(bodyLabel(message, card));
    column->addSpacing(dialogStyle().buttonsGap);
    QHBoxLayout* row = buttonRow(column);
    auto ok = primaryButton(dismissLabel, card);
    ok->setObjectName(QStringLiteral("dismissButton"));
    QObject::connect(ok, &PrimaryButton::activated, ok, [closer] { closer.dismiss(); });
    row->addWidget(ok, 0, Qt::AlignVCenter);
    d.entry->setDefaultAction([closer] { closer.dismiss(); });
    co_await run(d);
}

QCoro::Task<std::optional<UnsavedChangesChoice>> showElegantUnsavedChanges(
    const QWidget* context, const QString& message, const QString& title)
{
    OverlayHost* host = OverlayHost::of(context);
    if (!host)
        co_return std::nullopt;
    const ElegantCardDialog<UnsavedChangesChoice> d = makeDialog<UnsavedChangesChoice>(host, false);
    const OverlayCloser<UnsavedChangesChoice> closer = d.closer();
    QVBoxLayout* column = d.card->bodyLayout();

    QWidget* card = d.card;
    column->addWidget(titleLabel(title, card));
    column->addSpacing(dialogStyle().titleGap);
    column->addWidget(bodyLabel(message, card));
    column->addSpacing(dialogStyle().buttonsGap);
    QHBoxLayout* row = buttonRow(column);
    auto addText = [&](const QString& label, const char* name, UnsavedChangesChoice choice) {
        auto button = new TextActionButton(label, card, dialogTextButton());
        button->setObjectName(QLatin1String(name));
        QObject::connect(
            button, &TextActionButton::activated, button, [closer, choice] { closer.close(choice); });
        row->addWidget(button, 0, Qt::AlignVCenter);
    };
    addText(QStringLiteral("Discard"), "discardButton", UnsavedChangesChoice::discard);
    row->addSpacing(dialogStyle().unsavedButtonSpacing);
    addText(QStringLiteral("Cancel"), "cancelButton", UnsavedChangesChoice::cancel);
    row->addSpacing(dialogStyle().unsavedButtonSpacing);
    auto save = primaryButton(QStringLiteral("Save"), card);
    save->setObjectName(QStringLiteral("saveButton"));
    QObject::connect(
        save, &PrimaryButton::activated, save, [closer] { closer.close(UnsavedChangesChoice::save); });
    row->addWidget(save, 0, Qt::AlignVCenter);
    d.entry->setDefaultAction([closer] { closer.close(UnsavedChangesChoice::save); });
    d.entry->setKeyboardStart(save);
    co_return co_await run(d);
}
