// The zip module: the only code that links QuaZip.
#include "data/artifacts/zip_module_api.h"

#include <QBuffer>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

class QuaZipArchive final : public zip_module::Archive {
public:
    explicit QuaZipArchive(const QByteArray& bytes)
        : _bytes(bytes) // shared, not copied
        , _buffer(&_bytes)
        , _zip(&_buffer)
    { }

    bool open() { return _zip.open(QuaZip::mdUnzip); }

    QStringList entryNames() const override { return _zip.getFileNameList(); }

    Entry read(const QString& name, qint64 maxBytes) override
    {
        using zip_module::Archive;
        if (!_zip.setCurrentFile(name, QuaZip::csSensitive))
            return { {}, ReadError::missing };
        QuaZipFile file(&_zip);
        if (!file.open(QIODevice::ReadOnly))
            return { {}, ReadError::corrupt };
        QByteArray data;
        char chunk[64 * 1024];
        for (;;) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0)
                return { {}, ReadError::corrupt };
            if (n == 0)
                break;
            if (data.size() + n > maxBytes)
                return { {}, ReadError::tooLarge };
            data.append(chunk, n);
        }
        file.close();
        if (file.getZipError() != UNZ_OK)
            return { {}, ReadError::corrupt };
        return { data, std::nullopt };
    }

private:
    QByteArray _bytes;
    QBuffer _buffer;
    mutable QuaZip _zip;
};

std::unique_ptr<zip_module::Archive> openArchive(const QByteArray& bytes)
{
    auto archive = std::make_unique<QuaZipArchive>(bytes);
    if (!archive->open())
        return nullptr;
    return archive;
}

} // namespace

extern "C" Q_DECL_EXPORT const zip_module::Api* vesk_zip_api()
{
    static const zip_module::Api api { &openArchive };
    return &api;
}
