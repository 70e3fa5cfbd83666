#pragma once

#include "base/json.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string_view>
#include <vector>

namespace json {

namespace detail {
class Writer;
}

// Compact JSON text written a piece at a time, byte for byte what dump()
// writes for the value the same pieces make (keys in the order written, a
// repeated key written again: the caller writes each key once). For a value
// written often, whose text costs far less than building it first.
class TextWriter {
public:
    TextWriter();
    ~TextWriter();
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    TextWriter& beginObject();
    TextWriter& endObject();
    // The next key of the object being written; its value follows.
    TextWriter& key(std::string_view utf8);
    TextWriter& string(std::string_view utf8);
    // As toStd() gives it.
    TextWriter& string(const QString& text);
    TextWriter& boolean(bool value);
    TextWriter& integer(qint64 value);
    // Whether a text given to string(QString) since the last take() was not
    // valid UTF-16 (written with the replacements toStd() makes).
    bool replacedAny() const { return _replaced; }
    // The text written so far; the writer is then empty.
    QByteArray take();

private:
    std::unique_ptr<detail::Writer> _out;
    std::vector<bool> _firstInObject;
    bool _replaced = false;
};

} // namespace json
