#include "overlay_demos.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/kit_flow_layout.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_dialogs.h"
#include "ui/kit/overlays/elegant_picker.h"
#include "ui/kit/overlays/elegant_popup.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/handoff_sheets.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"

#include <QCoro/QCoroTimer>
#include <QPointer>
#include <QVBoxLayout>

namespace {

void report(const QString& what)
{
    debugPrint(QStringLiteral("[KitGallery] ") + what);
}

// A small form whose button closes its sheet with the text it holds.
QWidget* demoForm(const OverlayCloser<QString>& closer, int lines)
{
    auto form = new QWidget;
    auto layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < lines; ++i) {
        layout->addWidget(
            new KitLabel(QStringLiteral("Line %1 of the sheet's content, long enough to wrap on a "
                                        "narrow window and show how the body flows.")
                             .arg(i + 1)));
    }
    auto save = new PrimaryButton(QStringLiteral("Save"), form);
    QObject::connect(
        save, &PrimaryButton::activated, save, [closer] { closer.close(QStringLiteral("saved")); });
    layout->addWidget(save, 0, Qt::AlignRight);
    return form;
}

QCoro::Task<> runSheet(QPointer<QWidget> page, int kind)
{
    std::optional<QString> result;
    switch (kind) {
    case 0: {
        const ElegantSheetOptions options { QStringLiteral("Edit goal") };
        result = co_await showElegantSheet<QString>(
            page, [](const OverlayCloser<QString>& c) { return demoForm(c, 3); }, options);
        break;
    }
    case 1:
        result = co_await showElegantFullSheet<QString>(
            page, [](const OverlayCloser<QString>& c) { return demoForm(c, 12); });
        break;
    case 2:
        result = co_await showElegantDraggableSheet<QString>(
            page, [](const OverlayCloser<QString>& c) { return demoForm(c, 30); });
        break;
    default: {
        ElegantRawSheetOptions options;
        options.backgroundColor = AppTheme::bgCard(page);
        options.topCornerRadius = 16;
        options.showDragHandle = true;
        result = co_await showElegantRawSheet<QString>(
            page, [](const OverlayCloser<QString>& c) { return demoForm(c, 2); }, options);
    }
    }
    report(QStringLiteral("sheet closed with ") + result.value_or(QStringLiteral("nothing")));
}

QCoro::Task<> runConfirm(QPointer<QWidget> page)
{
    const ElegantConfirmOptions options { QStringLiteral("The note and its history go for good.") };
    const auto answer = co_await showElegantConfirm(
        page, QStringLiteral("Delete this note?"), QStringLiteral("Delete"), options);
    report(QStringLiteral("confirm: ")
        + (answer ? (*answer ? QStringLiteral("yes") : QStringLiteral("no")) : QStringLiteral("dismissed")));
}

QCoro::Task<> runUnsaved(QPointer<QWidget> page)
{
    const auto choice
        = co_await showElegantUnsavedChanges(page, QStringLiteral("You have edits that are not saved yet."));
    report(choice ? toString(*choice) : QStringLiteral("dismissed"));
}

QCoro::Task<> runInfo(QPointer<QWidget> page)
{
    co_await showElegantInfoDialog(
        page, QStringLiteral("Export ready"), QStringLiteral("The file is in your downloads."));
}

QCoro::Task<> runLoading(QPointer<QWidget> page)
{
    const int value = co_await withElegantLoading<int>(
        page, QStringLiteral("Saving your changes…"), []() -> QCoro::Task<int> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(1500));
            co_return 1;
        });
    if (page)
        showSuccess(page, QStringLiteral("Saved"), QStringLiteral("Loading finished with %1").arg(value));
}

QCoro::Task<> runPicker(QPointer<QWidget> page)
{
    QList<ElegantPickerItem<QString>> zones;
    zones << ElegantPickerItem<QString> { QStringLiteral("Europe/Paris"), QStringLiteral("Paris") };
    zones << ElegantPickerItem<QString> { QStringLiteral("America/New_York"), QStringLiteral("New York") };
    zones << ElegantPickerItem<QString> { QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo") };
    const auto picked = co_await showElegantPicker<QString>(
        page, QStringLiteral("Europe/Paris"), zones, QStringLiteral("Time zone"));
    report(picked ? picked->value : QStringLiteral("dismissed"));
}

QCoro::Task<> runDatePicker(QPointer<QWidget> page)
{
    const QDate today = QDate::currentDate();
    const auto date = co_await showElegantDatePicker(page, today.addDays(-30), today, today.addYears(1),
        [] { report(QStringLiteral("due date cleared")); });
    report(date ? date->toString(Qt::ISODate) : QStringLiteral("no date"));
}

QCoro::Task<> runContextMenu(QPointer<QWidget> anchor)
{
    if (!anchor)
        co_return;
    const QPoint at = anchor->mapTo(anchor->window(), QPoint(anchor->width() / 2, anchor->height()));
    CustomPopupItem<QString> remove;
    remove.value = QStringLiteral("delete");
    remove.icon = KitIcon::close;
    remove.label = QStringLiteral("Delete");
    remove.iconColour = remove.labelColour = QColor::fromRgba(AppTheme::errorRed);
    QList<CustomPopupItem<QString>> items;
    items << remove;
    const auto value = co_await CustomPopupMenu::show<QString>(anchor, items, at);
    report(value.value_or(QStringLiteral("no choice")));
}

CleanButton* demoButton(const QString& text, QWidget* parent, KitFlowLayout* flow)
{
    auto button = new CleanButton(text, CleanButtonVariant::outline, parent);
    flow->addWidget(button);
    return button;
}

} // namespace

void addOverlayDemos(QWidget* page, QVBoxLayout* layout)
{
    auto box = new QWidget(page);
    auto flow = new KitFlowLayout(box, 8, 8);
    QPointer<QWidget> pageRef(page);

    const struct {
        const char* label;
        ToastVariant variant;
    } toasts[] = { { "Success toast", ToastVariant::success }, { "Error toast", ToastVariant::error },
        { "Info toast", ToastVariant::info }, { "Warning toast", ToastVariant::warning } };
    for (const auto& t : toasts) {
        const ToastVariant variant = t.variant;
        QObject::connect(demoButton(QString::fromLatin1(t.label), box, flow), &CleanButton::activated, box,
            [pageRef, variant] {
                ToastOptions options;
                options.variant = variant;
                options.message = QStringLiteral("A short message under the title.");
                if (variant == ToastVariant::error)
                    options.actions
                        = { { QStringLiteral("Retry"), [] { report(QStringLiteral("retry")); } } };
                showToast(pageRef, QStringLiteral("Something happened"), options);
            });
    }
    const char* sheets[] = { "Adaptive sheet", "Full sheet", "Draggable sheet", "Raw sheet" };
    for (int kind = 0; kind < 4; ++kind) {
        QObject::connect(demoButton(QString::fromLatin1(sheets[kind]), box, flow), &CleanButton::activated,
            box, [pageRef, kind] { runDetached(runSheet(pageRef, kind)); });
    }
    QObject::connect(demoButton(QStringLiteral("Never-send sheet"), box, flow), &CleanButton::activated, box,
        [pageRef] { showNeverSendSheet(pageRef); });
    QObject::connect(
        demoButton(QStringLiteral("X hand-off sheet"), box, flow), &CleanButton::activated, box, [pageRef] {
            XLinkHandoffSheet::show(pageRef).then([](XLinkHandoffChoice choice) {
                report(choice == XLinkHandoffChoice::openSettings ? QStringLiteral("open settings")
                                                                  : QStringLiteral("dismissed"));
            });
        });
    QObject::connect(demoButton(QStringLiteral("Confirm"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runConfirm(pageRef)); });
    QObject::connect(demoButton(QStringLiteral("Info dialog"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runInfo(pageRef)); });
    QObject::connect(demoButton(QStringLiteral("Unsaved changes"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runUnsaved(pageRef)); });
    QObject::connect(demoButton(QStringLiteral("Loading"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runLoading(pageRef)); });
    QObject::connect(demoButton(QStringLiteral("Picker"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runPicker(pageRef)); });
    QObject::connect(demoButton(QStringLiteral("Date picker"), box, flow), &CleanButton::activated, box,
        [pageRef] { runDetached(runDatePicker(pageRef)); });

    CleanButton* menuButton = demoButton(QStringLiteral("Popup menu"), box, flow);
    QPointer<CleanButton> menuRef(menuButton);
    QObject::connect(menuButton, &CleanButton::activated, box, [menuRef] {
        if (!menuRef)
            return;
        QList<ElegantPopupItem<QString>> items;
        ElegantPopupItem<QString> newest { QStringLiteral("newest"), QStringLiteral("Newest first") };
        newest.selected = true;
        newest.sectionLabel = QStringLiteral("SORT");
        items << newest
              << ElegantPopupItem<QString> { QStringLiteral("oldest"), QStringLiteral("Oldest first") };
        ElegantPopupItem<QString> archived { QStringLiteral("archived"), QStringLiteral("Archived") };
        archived.enabled = false;
        archived.trailingHint = QStringLiteral("none");
        items << archived;
        ElegantPopupItem<QString> remove { QStringLiteral("delete"), QStringLiteral("Delete all") };
        remove.destructive = true;
        remove.dividerBefore = true;
        remove.icon = KitIcon::close;
        items << remove;
        showElegantPopup<QString>(
            menuRef, items, [](const QString& v) { report(QStringLiteral("menu: ") + v); });
    });
    CleanButton* contextButton = demoButton(QStringLiteral("Context menu"), box, flow);
    QPointer<CleanButton> contextRef(contextButton);
    QObject::connect(contextButton, &CleanButton::activated, box,
        [contextRef] { runDetached(runContextMenu(QPointer<QWidget>(contextRef.data()))); });
    layout->addWidget(box);
}
