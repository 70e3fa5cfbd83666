#pragma once

#include <QSemaphore>
#include <QThreadPool>

// Holds the worker pool while it lives: work handed to the pool (the older
// messages of a long conversation, a file read) waits until release(), so a
// test can act while what is read on a worker is still to come. Not for a
// test that paints: the raster engine hands work to the same pool and waits
// for it.
class HeldPool {
public:
    HeldPool()
        : _savedMax(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->waitForDone(10000);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] {
            _started.release();
            _gate.acquire();
        });
        _started.acquire();
    }
    ~HeldPool() { release(); }
    void release()
    {
        if (_released)
            return;
        _released = true;
        _gate.release();
        QThreadPool::globalInstance()->waitForDone(30000);
        QThreadPool::globalInstance()->setMaxThreadCount(_savedMax);
    }

private:
    int _savedMax;
    bool _released = false;
    QSemaphore _started;
    QSemaphore _gate;
};
