#pragma once

#include "data/dashboard/widget_preview.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CleanButton;
class DioClient;
class ElegantTextField;
class KitLabel;
class TextActionButton;

enum class MemoryReviewResult { approved, rejected };

// The two decisions on a memory capture (a pending action).
struct MemoryReviewCalls {
    std::function<QCoro::Task<>(QString id, std::optional<QString> editedText)> approve;
    std::function<QCoro::Task<>(QString id)> reject;
    // Both through MemoryReviewApi over `client`, the one the page that
    // opens the sheet sends through.
    static MemoryReviewCalls live(DioClient* client);
};

// "Keep this?": one memory capture the assistant wants to remember, kept as
// it is, kept edited, or discarded. While a decision is under way every
// button is inert; a failure keeps the sheet open with its error line. The
// sheet reports its decision through `decided`.
class MemoryReviewSheet : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString id; // the pending action of the capture
        QString title;
        QString captureText;
        std::optional<QString> subjectName;
    };
    MemoryReviewSheet(Inputs inputs, MemoryReviewCalls calls, QWidget* parent = nullptr);

    static QString sourceLine(const std::optional<QString>& subjectName);

    bool isEditing() const { return _editing; }
    bool isBusy() const { return _busy; }
    std::optional<QString> error() const { return _error; }
    ElegantTextField* field() const { return _field; }
    CleanButton* saveButton() const { return _save; }
    TextActionButton* editButton() const { return _edit; }
    TextActionButton* discardButton() const { return _discard; }

    void toggleEdit();
    QCoro::Task<> save();
    QCoro::Task<> discard();

Q_SIGNALS:
    void decided(MemoryReviewResult result);

private:
    void render();
    // While busy a second decision does nothing.
    QCoro::Task<> decide(MemoryReviewResult result, std::optional<QString> edited);

    Inputs _inputs;
    MemoryReviewCalls _calls;
    bool _editing = false;
    bool _busy = false;
    std::optional<QString> _error;
    KitLabel* _text = nullptr;
    ElegantTextField* _field = nullptr;
    KitLabel* _errorLabel = nullptr;
    TextActionButton* _discard = nullptr;
    TextActionButton* _edit = nullptr;
    CleanButton* _save = nullptr;
};

// Opens the sheet titled "Keep this?" over `context`: the decision, or
// nothing when the leader closed it without deciding.
QCoro::Task<std::optional<MemoryReviewResult>> showMemoryReviewSheet(
    const QWidget* context, MemoryReviewSheet::Inputs inputs, MemoryReviewCalls calls);

namespace memory_review {

// What the sheet opens with for a capture: meta "content", else its
// subtitle, else its title; the subject from meta "subjectName".
MemoryReviewSheet::Inputs sheetInputs(const HomeWidgetPreviewItem& capture);

} // namespace memory_review
