#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// What an editor page's web view offers its page: user scripts injected at
// document start or end, named script-to-host handlers the page reaches
// through `callHandler(name, args)` (answered by request id, only for the
// expected origin's main frame), evaluation in the page, reload, and the
// load and crash reports. The web view module implements it; tests use a
// fake channel.
class EditorScriptChannel : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<QVariant>(QVariantList args)>;

    using QObject::QObject;

    virtual void registerHandler(const QString& name, Handler handler) = 0;
    // Runs `script` in the page and gives its value; throws when there is no
    // page to run it in.
    virtual QCoro::Task<QVariant> evaluate(QString script) = 0;
    // Runs `script` without waiting for it.
    virtual void evaluateDetached(const QString& script) = 0;
    virtual void reload() = 0;

Q_SIGNALS:
    // A load of the main document ended; `ok` false for a load error or an
    // HTTP error answer.
    void mainFrameLoaded(bool ok);
    // The page's render process went away.
    void renderProcessGone();
};
