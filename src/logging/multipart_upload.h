#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// One part of a multipart form: a text field, or a file read from disk.
struct MultipartPart {
    QString name;
    QString value; // text field: the value
    QString filePath; // file field: the local file whose contents are sent (empty for a text field)
    QString fileName; // file field: the file name the server sees

    bool isFile() const { return !filePath.isEmpty(); }

    static MultipartPart text(const QString& name, const QString& value) { return { name, value, {}, {} }; }
    static MultipartPart file(const QString& name, const QString& filePath, const QString& fileName)
    {
        return { name, {}, filePath, fileName };
    }
};

// A multipart POST to the general API host.
struct MultipartUpload {
    QString path; // relative to the general API base address, e.g. "/upload/system-logs"
    QList<MultipartPart> parts;
    std::chrono::milliseconds sendTimeout { 30000 };
    std::chrono::milliseconds receiveTimeout { 30000 };
};

// Sends a multipart upload through the application's HTTP client (with its
// headers and request logging) and gives the response's status code. A
// transport failure throws.
using MultipartPoster = std::function<QCoro::Task<int>(MultipartUpload upload)>;
