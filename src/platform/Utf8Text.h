#pragma once

#include <QByteArrayView>
#include <QString>

namespace quorvane {

// Stored UTF-8 back to text, byte for byte. QString::fromUtf8 drops a leading U+FEFF as a byte
// order mark; in a stored name or value it is the first character, and dropping it would make
// "\uFEFFv" and "v" the same name on the way out.
class Utf8Text {
public:
    static QString decode(QByteArrayView bytes);
};

} // namespace quorvane
