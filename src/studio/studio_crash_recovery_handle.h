#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// Lets a page that hosts a web editor report that the editor's page crashed
// without knowing the frame it sits in. The page creates one handle with its
// state and hands the same object to its frame on every rebuild; the frame
// binds its handler while it is shown.
class StudioCrashRecoveryHandle {
public:
    // Calls the bound frame's handler; nothing when no frame is bound (or
    // the bound one has gone).
    void reportCrash() const;

    // The frame's side: `owner` guards the handler's lifetime.
    void bind(QObject* owner, std::function<void()> onCrash);
    void unbind(const QObject* owner);
    bool isBound() const { return _owner && _onCrash; }

private:
    QPointer<QObject> _owner;
    std::function<void()> _onCrash;
};
