/*
 * Decodes stored UTF-8 without state, keeping a leading U+FEFF as a character.
 */
#include "platform/Utf8Text.h"

#include <QStringDecoder>

namespace quorvane {

QString Utf8Text::decode(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace quorvane
