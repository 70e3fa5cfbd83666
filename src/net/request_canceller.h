#pragma once

#include <QObject>

// Lets the one who started a request end it (a "Cancel" control). Handed to
// a request through RequestOptions::canceller; cancel() aborts the request
// on the wire at once (the caller gets HttpError of kind cancel), and a
// request started with an already cancelled one fails at once.
class RequestCanceller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel();
    bool isCancelled() const { return _cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool _cancelled = false;
};
