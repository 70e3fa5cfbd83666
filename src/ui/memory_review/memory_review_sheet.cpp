#include "ui/memory_review/memory_review_sheet.h"

#include "base/async.h"
#include "base/debug_print.h"
#include "data/chat_payloads/memory_review_api.h"
#include "ui/kit/clean_button.h"
#include "ui/kit/elegant_text_field.h"
#include "ui/kit/kit_label.h"
#include "ui/kit/overlays/elegant_sheet.h"
#include "ui/kit/text_action_button.h"
#include "ui/style/fixed_colours.h"
#include "ui/style/zoom_scope.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
constexpr QRgb memoryErrorAmber = AppTheme::warningAmber;
} // namespace

namespace {

QCoro::Task<> approveCapture(DioClient* client, QString id, std::optional<QString> edited)
{
    const MemoryReviewApi api(client);
    co_await api.approve(std::move(id), std::move(edited));
}

QCoro::Task<> rejectCapture(DioClient* client, QString id)
{
    const MemoryReviewApi api(client);
    co_await api.reject(std::move(id));
}

} // namespace

MemoryReviewCalls MemoryReviewCalls::live(DioClient* client)
{
    MemoryReviewCalls calls;
    calls.approve = [client](QString id, std::optional<QString> edited) {
        return approveCapture(client, std::move(id), std::move(edited));
    };
    calls.reject = [client](QString id) { return rejectCapture(client, std::move(id)); };
    return calls;
}

MemoryReviewSheet::MemoryReviewSheet(Inputs inputs, MemoryReviewCalls calls, QWidget* parent)
    : QWidget(parent)
    , _inputs(std::move(inputs))
    , _calls(std::move(calls))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ZoomScope::px(this, 12));
    layout->addWidget(new KitLabel(sourceLine(_inputs.subjectName), KitText::captionSemiBold.withWeight(500),
        ink(&AppTheme::txtSecondary)));
    layout->addWidget(new KitLabel(_inputs.title, KitText::small.withWeight(600)));
    _text = new KitLabel(_inputs.captureText, KitText::body.withSize(16), ink(&AppTheme::txtPrimary));
    layout->addWidget(_text);
    _field = new ElegantTextField(this);
    _field->setObjectName(QStringLiteral("memory-review-field"));
    _field->setLines(3, 10);
    _field->setAutofocus(true);
    _field->setText(_inputs.captureText);
    layout->addWidget(_field);
    _errorLabel = new KitLabel({}, KitText::captionSemiBold.withWeight(500), fixedInk(memoryErrorAmber));
    layout->addWidget(_errorLabel);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(ZoomScope::px(this, 8));
    _discard = new TextActionButton(QStringLiteral("Discard"), this);
    _edit = new TextActionButton(QStringLiteral("Edit"), this);
    _save = new CleanButton(QStringLiteral("Save"), CleanButtonVariant::primary, this);
    buttons->addWidget(_discard);
    buttons->addStretch(1);
    buttons->addWidget(_edit);
    buttons->addWidget(_save);
    layout->addLayout(buttons);

    connect(_discard, &TextActionButton::activated, this, [this] { runDetached(discard()); });
    connect(_edit, &TextActionButton::activated, this, &MemoryReviewSheet::toggleEdit);
    connect(_save, &CleanButton::activated, this, [this] { runDetached(save()); });
    render();
}

QString MemoryReviewSheet::sourceLine(const std::optional<QString>& subjectName)
{
    const QString subject = subjectName.value_or(QString()).trimmed();
    return subject.isEmpty() ? QStringLiteral("From our chats")
                             : subject + QStringLiteral(" · From our chats");
}

void MemoryReviewSheet::render()
{
    _text->setVisible(!_editing);
    _field->setVisible(_editing);
    _errorLabel->setText(_error.value_or(QString()));
    _errorLabel->setVisible(_error.has_value());
    _edit->setText(_editing ? QStringLiteral("Cancel") : QStringLiteral("Edit"));
    _save->setText(_editing ? QStringLiteral("Save edits") : QStringLiteral("Save"));
    _save->setLoading(_busy);
    _discard->setEnabled(!_busy);
    _edit->setEnabled(!_busy);
    _save->setEnabled(!_busy);
}

void MemoryReviewSheet::toggleEdit()
{
    if (_busy)
        return;
    // Cancel keeps what was typed for the next edit.
    _editing = !_editing;
    render();
    if (_editing && _field->editor())
        _field->editor()->setFocus();
}

QCoro::Task<> MemoryReviewSheet::save()
{
    std::optional<QString> edited;
    if (_editing) {
        const QString text = _field->text().trimmed();
        if (text != _inputs.captureText.trimmed())
            edited = text;
    }
    return decide(MemoryReviewResult::approved, std::move(edited));
}

QCoro::Task<> MemoryReviewSheet::discard()
{
    return decide(MemoryReviewResult::rejected, std::nullopt);
}

QCoro::Task<> MemoryReviewSheet::decide(MemoryReviewResult result, std::optional<QString> edited)
{
    if (_busy)
        co_return;
    QPointer<MemoryReviewSheet> self(this);
    _busy = true;
    _error.reset();
    render();
    const bool keep = result == MemoryReviewResult::approved;
    bool ok = true;
    try {
        if (keep)
            co_await _calls.approve(_inputs.id, edited);
        else
            co_await _calls.reject(_inputs.id);
    } catch (const std::exception& e) {
        debugPrint(QStringLiteral("[MemoryReview] decision failed: ") + QString::fromUtf8(e.what()));
        ok = false;
    }
    if (!self)
        co_return;
    if (ok) {
        Q_EMIT decided(result);
        co_return;
    }
    _busy = false;
    _error = keep ? QStringLiteral("Could not save — try again?")
                  : QStringLiteral("Could not discard — try again?");
    render();
}

QCoro::Task<std::optional<MemoryReviewResult>> showMemoryReviewSheet(
    const QWidget* context, MemoryReviewSheet::Inputs inputs, MemoryReviewCalls calls)
{
    ElegantSheetOptions options;
    options.title = QStringLiteral("Keep this?");
    options.scrollable = true;
    OverlayContent<MemoryReviewResult> content
        = [inputs, calls](const OverlayCloser<MemoryReviewResult>& closer) -> QWidget* {
        auto* sheet = new MemoryReviewSheet(inputs, calls);
        QObject::connect(sheet, &MemoryReviewSheet::decided, sheet,
            [closer](MemoryReviewResult result) { closer.close(result); });
        return sheet;
    };
    co_return co_await showElegantSheet<MemoryReviewResult>(context, std::move(content), options);
}

namespace memory_review {

MemoryReviewSheet::Inputs sheetInputs(const HomeWidgetPreviewItem& capture)
{
    MemoryReviewSheet::Inputs inputs;
    inputs.id = capture.id;
    inputs.title = capture.title;
    const Json meta = capture.meta.value_or(Json::object());
    inputs.subjectName = json::lenientString(meta, "subjectName");
    inputs.captureText
        = json::lenientString(meta, "content").value_or(capture.subtitle.value_or(capture.title));
    return inputs;
}

} // namespace memory_review
