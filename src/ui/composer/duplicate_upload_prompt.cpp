#include "ui/composer/duplicate_upload_prompt.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "base/json.h"
#include "data/attachments/attachment_staging_controller.h"
#include "net/error_translator.h"
#include "ui/composer/composer_requests.h"
#include "ui/kit/elegant_radio_row.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/overlays/toast.h"
#include "ui/kit/primary_button.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/app_theme.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

duplicate_upload::OpenExisting& openExistingHook()
{
    static duplicate_upload::OpenExisting hook;
    return hook;
}

// The card inside the sheet.
class DuplicateUploadCard : public QWidget {
public:
    DuplicateUploadCard(const Attachment& attachment, QPointer<AttachmentStagingController> staging,
        OverlayCloser<bool> closer)
        : _attachment(attachment)
        , _staging(std::move(staging))
        , _closer(std::move(closer))
    {
        setObjectName(QStringLiteral("duplicateUploadCard"));
        const ExistingDocumentMatch match = *attachment.duplicateOf;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new KitLabel(QStringLiteral("You've already got this one."), KitText::title,
            ink(&AppTheme::txtPrimary), this));
        Zoom::addSpacing(this, column, 12);
        auto* file = new TextActionButton(match.fileName, this);
        file->setObjectName(QStringLiteral("duplicateOpen"));
        QObject::connect(file, &TextActionButton::activated, this, [this, match] {
            QPointer<QWidget> guard(this);
            runDetached([](QPointer<QWidget> guard, ExistingDocumentMatch match) -> QCoro::Task<> {
                if (!openExistingHook()) {
                    showError(guard, QStringLiteral("I couldn't open that"),
                        QStringLiteral("The document viewer is not available here."));
                    co_return;
                }
                try {
                    co_await openExistingHook()(guard, match);
                } catch (const std::exception& e) {
                    debugPrint(QStringLiteral("[DuplicateUploadPrompt] open failed: ")
                        + QString::fromUtf8(e.what()));
                    if (guard)
                        showError(guard, QStringLiteral("I couldn't open that"), friendlyErrorMessage(e));
                }
            }(guard, match));
        });
        column->addWidget(file, 0, Qt::AlignLeft);
        Zoom::addSpacing(this, column, 16);
        column->addWidget(new KitLabel(QStringLiteral("What would you like to do?"), KitText::captionSemiBold,
            ink(&AppTheme::txtSecondary), this));
        Zoom::addSpacing(this, column, 6);
        addChoice(column, QStringLiteral("Use the one I have"), DuplicateResolutionChoice::useExisting);
        addChoice(column, QStringLiteral("Add it separately"), DuplicateResolutionChoice::addSeparately);
        if (match.earlierReadFailed())
            addChoice(column, QStringLiteral("Read it again"), DuplicateResolutionChoice::readAgain);
        _error = new KitLabel({}, KitText::body, KitInk { nullptr, AppTheme::errorRed }, this);
        _error->setObjectName(QStringLiteral("duplicateError"));
        _error->hide();
        Zoom::addSpacing(this, column, 12);
        column->addWidget(_error);
        Zoom::addSpacing(this, column, 16);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        _cancel = new TextActionButton(QStringLiteral("Cancel"), this);
        QObject::connect(_cancel, &TextActionButton::activated, this, [this] { _closer.dismiss(); });
        buttons->addWidget(_cancel);
        Zoom::addSpacing(this, buttons, 8);
        _confirm = new PrimaryButton(QStringLiteral("Confirm"), this);
        _confirm->setObjectName(QStringLiteral("duplicateConfirm"));
        QObject::connect(_confirm, &PrimaryButton::activated, this, [this] { runDetached(confirm()); });
        buttons->addWidget(_confirm);
        column->addLayout(buttons);
    }

private:
    void addChoice(QVBoxLayout* column, const QString& label, DuplicateResolutionChoice choice)
    {
        auto* row = new ElegantRadioRow(label, choice == _choice, this);
        _rows.append({ row, choice });
        QObject::connect(row, &ElegantRadioRow::activated, this, [this, choice] {
            _choice = choice;
            for (const auto& [r, c] : std::as_const(_rows))
                r->setSelected(c == _choice);
        });
        column->addWidget(row);
    }

    QCoro::Task<> confirm()
    {
        if (_busy)
            co_return;
        _busy = true;
        _error->hide();
        _confirm->setEnabled(false);
        _cancel->setEnabled(false);
        QPointer<DuplicateUploadCard> guard(this);
        bool ok = true;
        try {
            co_await duplicate_upload::resolve(_attachment, _staging, _choice);
        } catch (const std::exception& e) {
            debugPrint(
                QStringLiteral("[DuplicateUploadPrompt] resolve failed: ") + QString::fromUtf8(e.what()));
            ok = false;
        }
        if (!guard)
            co_return;
        if (ok) {
            _closer.close(true);
            co_return;
        }
        _busy = false;
        _confirm->setEnabled(true);
        _cancel->setEnabled(true);
        _error->setText(
            QStringLiteral("That didn't work — try again, or pick \"Use the one I have\" instead."));
        _error->show();
    }

    Attachment _attachment;
    QPointer<AttachmentStagingController> _staging;
    OverlayCloser<bool> _closer;
    DuplicateResolutionChoice _choice = DuplicateResolutionChoice::useExisting;
    QList<QPair<ElegantRadioRow*, DuplicateResolutionChoice>> _rows;
    KitLabel* _error = nullptr;
    TextActionButton* _cancel = nullptr;
    PrimaryButton* _confirm = nullptr;
    bool _busy = false;
};

} // namespace

void duplicate_upload::setOpenExisting(OpenExisting open)
{
    openExistingHook() = std::move(open);
}

QCoro::Task<> duplicate_upload::resolve(Attachment attachment, AttachmentStagingController* stagingList,
    DuplicateResolutionChoice choice, AttachmentIntake::DocumentAction action)
{
    if (!attachment.duplicateOf)
        co_return;
    QPointer<AttachmentStagingController> staging(stagingList);
    const ExistingDocumentMatch match = *attachment.duplicateOf;
    QString id = match.id;
    QString url = match.fetchUrl;
    QString name = match.fileName;
    if (choice != DuplicateResolutionChoice::useExisting) {
        const AttachmentIntake::DocumentAction post
            = action ? action : ComposerRequests::installed().documentAction;
        if (!post)
            throw std::runtime_error("no document action installed");
        const QString verb = choice == DuplicateResolutionChoice::addSeparately ? QStringLiteral("clone")
                                                                                : QStringLiteral("reprocess");
        auto request = post(match.id, verb);
        const Json body = co_await std::move(request);
        if (choice == DuplicateResolutionChoice::addSeparately) {
            const Json* data = body.is_object() ? json::find(body, "data") : nullptr;
            if (!data || !data->is_object())
                throw std::runtime_error("the copy's reply has no data object");
            const json::Reader reader(*data);
            id = reader.optString("id").value_or(id);
            url = reader.optString("url").value_or(url);
            name = reader.optString("fileName").value_or(name);
        }
    }
    if (!staging)
        co_return;
    staging->update(attachment.id,
        attachment.copyWith({ .id = id,
            .url = url,
            .fileName = name,
            .uploadStatus = UploadStatus::success,
            .uploadProgress = 100 }));
}

QCoro::Task<> showDuplicateUploadPrompt(
    QWidget* context, Attachment attachment, AttachmentStagingController* staging)
{
    if (!attachment.duplicateOf || !attachment.duplicateOf->isValid())
        co_return;
    QPointer<AttachmentStagingController> list(staging);
    OverlayContent<bool> content = [attachment, list](const OverlayCloser<bool>& closer) -> QWidget* {
        return new DuplicateUploadCard(attachment, list, closer);
    };
    co_await showElegantSheet<bool>(context, content);
}
