#pragma once

#include "ui/kit/overlays/feature_presenter.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

// A FeaturePresenter for tests: records every toast, confirmation, prompt
// and message in the order asked, and answers from a script.
//
// `shown` holds one line per call: "toast:<title>", "confirm:<title>",
// "prompt:<title>", "inform:<title>" unless a test that reads another shape
// sets the matching `...Line`; an empty line is left out of `shown` (the
// typed records still hold the call). The presenter handed out points at
// this object, which must outlive it and must not move.
class RecordingPresenter {
public:
    struct Toast {
        ToastVariant variant = ToastVariant::success;
        QString title;
        QString message;
        // Set when the toast came with its options (actions, duration).
        std::optional<ToastOptions> options;
    };

    QStringList shown;
    QList<Toast> toasts;
    QList<FeaturePresenter::Confirm> confirms;
    QList<FeaturePresenter::TextPrompt> prompts;
    QList<std::pair<QString, QString>> informs; // title, message

    // The next confirmations take their answer from the queue, then from
    // `confirmAnswer`; prompts likewise.
    std::deque<std::optional<bool>> confirmAnswers;
    std::optional<bool> confirmAnswer;
    std::deque<std::optional<QString>> promptAnswers;
    std::optional<QString> promptAnswer;

    std::function<QString(const Toast&)> toastLine;
    std::function<QString(const FeaturePresenter::Confirm&)> confirmLine;
    std::function<QString(const FeaturePresenter::TextPrompt&)> promptLine;
    std::function<QString(const QString& title, const QString& message)> informLine;
    // Called with each toast or confirmation once recorded, for a test that
    // also keeps a record of its own beside `shown`.
    std::function<void(const Toast&)> onToast;
    std::function<void(const FeaturePresenter::Confirm&)> onConfirm;

    // Lines that hold all of what was said: "<variant>:<title>|<message>"
    // and "confirm:<title>|<body>"; confirmations are answered yes.
    void recordWholeLines()
    {
        toastLine = [](const Toast& toast) -> QString {
            return variantName(toast.variant) + QLatin1Char(':') + toast.title + QLatin1Char('|')
                + toast.message;
        };
        confirmLine = [](const FeaturePresenter::Confirm& request) -> QString {
            return QStringLiteral("confirm:") + request.title + QLatin1Char('|') + request.body;
        };
        confirmAnswer = true;
    }

    // Leaves toastWithOptions unset: a toast with options then arrives
    // through `toast` with its variant, title and message, as it would
    // for a presenter that shows no actions.
    FeaturePresenter presenter()
    {
        FeaturePresenter p;
        p.toast = [this](ToastVariant variant, QString title, QString message) {
            record(Toast { variant, std::move(title), std::move(message), std::nullopt });
        };
        p.confirm = [this](FeaturePresenter::Confirm request) {
            confirms << request;
            log(confirmLine ? confirmLine(request) : QStringLiteral("confirm:") + request.title);
            if (onConfirm)
                onConfirm(request);
            return answer(next(confirmAnswers, confirmAnswer));
        };
        p.prompt = [this](FeaturePresenter::TextPrompt request) {
            prompts << request;
            log(promptLine ? promptLine(request) : QStringLiteral("prompt:") + request.title);
            return answer(next(promptAnswers, promptAnswer));
        };
        p.inform = [this](QString title, QString message) {
            informs << std::pair { title, message };
            log(informLine ? informLine(title, message) : QStringLiteral("inform:") + title);
            return closed();
        };
        return p;
    }

    // This presenter with toastWithOptions recording too, for tests that
    // read a toast's actions or duration.
    FeaturePresenter presenterWithOptions()
    {
        FeaturePresenter p = presenter();
        p.toastWithOptions = [this](QString title, ToastOptions options) {
            Toast toast { options.variant, std::move(title), options.message, std::nullopt };
            toast.options = std::move(options);
            record(std::move(toast));
        };
        return p;
    }

    // "success", "error", "info" or "warning".
    static QString variantName(ToastVariant variant)
    {
        switch (variant) {
        case ToastVariant::success:
            return QStringLiteral("success");
        case ToastVariant::error:
            return QStringLiteral("error");
        case ToastVariant::warning:
            return QStringLiteral("warning");
        case ToastVariant::info:
            break;
        }
        return QStringLiteral("info");
    }

private:
    void record(Toast toast)
    {
        log(toastLine ? toastLine(toast) : QStringLiteral("toast:") + toast.title);
        if (onToast)
            onToast(toast);
        toasts << std::move(toast);
    }
    void log(const QString& line)
    {
        if (!line.isEmpty())
            shown << line;
    }
    template<typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& queue, const std::optional<T>& otherwise)
    {
        if (queue.empty())
            return otherwise;
        std::optional<T> first = std::move(queue.front());
        queue.pop_front();
        return first;
    }
    // Coroutines of their own, not coroutine lambdas, so that their frames
    // hold all they need.
    template<typename T> static QCoro::Task<std::optional<T>> answer(std::optional<T> value)
    {
        co_return value;
    }
    static QCoro::Task<> closed() { co_return; }
};
