#pragma once

#include "base/json.h"
#include "base/loadable.h"
#include "ui/kit/kit_widget.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <stdexcept>

class CircularLoader;
class ElegantIconButton;
class PrimaryButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TextActionButton;

// The subject a dashboard widget watches.
struct WidgetSubject {
    QString id;
    QString name;
};

// What the settings sheet starts from.
struct WidgetSettings {
    QString widgetInstanceId;
    std::optional<QString> synthesisFocus;
    std::optional<QString> actionPolicy;
    std::optional<WidgetSubject> subject;
};

// The server's answer to a settings update.
struct WidgetSaveReply {
    int status = 0;
    Json body;
};

// Thrown by a WidgetSave when the HTTP client fails; `body` is the error
// answer's body when there was one.
class WidgetSaveError : public std::runtime_error {
public:
    explicit WidgetSaveError(const std::string& message, Json body = nullptr)
        : std::runtime_error(message)
        , _body(std::move(body))
    { }
    const Json& body() const { return _body; }

private:
    Json _body;
};

// Sends `patch` as the partial update of widget instance `widgetInstanceId`
// (the caller's HTTP client: PATCH "/dashboard/widget-instance/<id>").
using WidgetSave = std::function<QCoro::Task<WidgetSaveReply>(QString widgetInstanceId, Json patch)>;

// A labelled text box of a fixed number of lines with a character counter;
// input beyond `maxLength` is cut off.
class LabelledTextArea : public QWidget {
    Q_OBJECT
public:
    LabelledTextArea(const QString& label, const QString& hint, const QString& text, int lines,
        int maxLength = 500, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setFieldEnabled(bool enabled);
    QPlainTextEdit* editor() const { return _edit; }
    QString counterText() const;

private:
    void enforceLimit();

    QPlainTextEdit* _edit;
    QLabel* _counter;
    int _maxLength;
};

// The sheet in which the leader tunes one dashboard widget: what it watches
// for, how the assistant should help and which subject it watches. Save sends
// only what changed; an unchanged sheet just closes. closeRequested(saved)
// asks the opener to close it (saved: the update went through).
class WidgetSettingsSheet : public KitWidget {
    Q_OBJECT
public:
    WidgetSettingsSheet(WidgetSettings settings, WidgetSave save, QWidget* parent = nullptr);

    // Open the sheet as a dialog (windows from 600 px wide) or as a bottom
    // sheet; after a successful save the sheet closes and "Saved." is shown.
    // Complete when the sheet has closed.
    static QCoro::Task<> showOnDesktop(const QWidget* context, WidgetSettings settings, WidgetSave save);
    static QCoro::Task<> showOnMobile(const QWidget* context, WidgetSettings settings, WidgetSave save);

    // The changed keys, in the order "synthesisFocus", "actionPolicy",
    // "subjectId"; a cleared value is null.
    static Json buildPatch(const WidgetSettings& original, const QString& focus, const QString& policy,
        const std::optional<WidgetSubject>& subject);
    // The text shown for a failed save: the body's "message", else its
    // "error", else `message`, else the generic retry text.
    static QString saveErrorText(const Json& body, const QString& message);

    void save();
    void clearSubject();
    void cancel() { Q_EMIT closeRequested(false); }

    bool isSaving() const { return _submission.isLoading(); }
    std::optional<QString> errorText() const { return _error; }
    std::optional<WidgetSubject> subject() const { return _subject; }
    LabelledTextArea* focusArea() const { return _focus; }
    LabelledTextArea* policyArea() const { return _policy; }

Q_SIGNALS:
    void closeRequested(bool saved);

private:
    QCoro::Task<> doSave(QString id, Json patch);
    void refresh();

    WidgetSettings _settings;
    WidgetSave _save;
    std::optional<WidgetSubject> _subject;
    // The save on its way.
    LoadOnly _submission;
    std::optional<QString> _error;
    QLineEdit* _subjectBox;
    ElegantIconButton* _clearSubject;
    LabelledTextArea* _focus;
    LabelledTextArea* _policy;
    QLabel* _errorLabel;
    QWidget* _errorGap;
    TextActionButton* _cancel;
    PrimaryButton* _saveButton;
    CircularLoader* _spinner;
};
