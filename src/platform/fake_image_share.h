#pragma once

#include "platform/image_share.h"

#include <QFile>
#include <QList>

// The test double of ImageShare: answers `outcome`, records each request
// and whether its file existed and what it held when it was handed over.
class FakeImageShare : public ImageShare {
public:
    Outcome outcome;
    QList<Request> requests;
    QList<QByteArray> fileContents; // empty when the file could not be read

    QCoro::Task<Outcome> shareImage(Request request) override
    {
        QFile file(request.filePath);
        fileContents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        requests << request;
        co_return outcome;
    }
};
