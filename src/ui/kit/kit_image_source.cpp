#include "ui/kit/kit_image_source.h"

#include <QPointer>

namespace {
KitImageSource::Fetcher& fetcher()
{
    static KitImageSource::Fetcher f;
    return f;
}
} // namespace

namespace KitImageSource {

void setFetcher(Fetcher f)
{
    fetcher() = std::move(f);
}

void fetch(const QUrl& url, QObject* context, Done done)
{
    if (!fetcher() || !url.isValid()) {
        done(QImage());
        return;
    }
    QPointer<QObject> guard(context);
    fetcher()(url, context, [guard, done = std::move(done)](const QImage& image) {
        if (guard)
            done(image);
    });
}

} // namespace KitImageSource
