// Prints how long the one JSON parse takes on an object of many keys beside
// an array of as many one-key objects (the same keys and values, a few more
// bytes), and the library's own reader on smaller objects of many keys, whose
// time grows with the square of the keys (each key looks up every earlier
// one). A parse linear in its text takes about as long per megabyte on both
// forms.

#include "base/json.h"
#include "bench_report.h"

#include <QByteArray>

#include <cstdio>
#include <string>

namespace {

QByteArray manyKeys(int keys)
{
    QByteArray text = "{";
    text.reserve(qsizetype(keys) * 14);
    for (int i = 0; i < keys; ++i) {
        if (i)
            text += ',';
        text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return text + "}";
}

QByteArray manyObjects(int count)
{
    QByteArray text = "[";
    text.reserve(qsizetype(count) * 16);
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        text += "{\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + "}";
    }
    return text + "]";
}

double parseMs(const QByteArray& text)
{
    return bench::timedRuns(5, [&] {
        const std::optional<Json> value = json::parse(text);
        if (!value)
            std::printf("(not parsed)\n");
    }).median();
}

} // namespace

int main()
{
    for (const int count : { 100000, 240000 }) {
        const QByteArray object = manyKeys(count);
        const QByteArray array = manyObjects(count);
        const double objectMs = parseMs(object);
        const double arrayMs = parseMs(array);
        const std::string keys = std::to_string(count / 1000) + "k";
        std::printf("object of %s keys: %.2f MB; array of %s one-key objects: %.2f MB\n", keys.c_str(),
            double(object.size()) / 1e6, keys.c_str(), double(array.size()) / 1e6);
        bench::report(("object of " + keys + " keys, median").c_str(), objectMs, "ms", 250);
        bench::report(("array of " + keys + " one-key objects, median").c_str(), arrayMs, "ms", 250);
        bench::report(("object over array of " + keys + ", per byte").c_str(),
            (objectMs / double(object.size())) / (arrayMs / double(array.size())), "x", 2);
    }
    // The library's reader, which the one parse replaced, for comparison: as
    // fast on small objects, quadratic on many keys.
    {
        const QByteArray array = manyObjects(240000);
        Json parsed;
        const double ms = bench::timedRuns(5, [&] {
            parsed = Json::parse(array.constData(), array.constData() + array.size());
        }).median();
        std::printf("library's reader, array of 240k one-key objects, median: %.2f ms\n", ms);
    }
    for (const int count : { 10000, 20000, 40000 }) {
        const QByteArray object = manyKeys(count);
        Json parsed;
        const double ms = bench::timedMs(
            [&] { parsed = Json::parse(object.constData(), object.constData() + object.size()); });
        std::printf("library's reader, object of %dk keys: %.1f ms\n", count / 1000, ms);
    }
    return 0;
}
