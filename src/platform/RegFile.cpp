/*
 * Reads and writes registry export text (.reg files) against a RegistryStore. parse first decodes
 * the bytes, as UTF-16LE when they start with an FF FE mark and otherwise as strict UTF-8, and
 * then turns the header, key lines and value lines into a list of Operations, each tagged with its
 * source line. apply runs such a list inside one store transaction. import parses and then applies
 * the operations one at a time inside an outer transaction, so that a store failure reports the
 * line that caused it. exportKey walks a key's subtree through exportTree and valueLine and
 * produces the text back. String-typed data is UTF-8 in the store but UTF-16LE in the hex lists of
 * a version 5 file, and storeFromFileText and fileTextFromStore convert between the two.
 */
#include "platform/RegFile.h"

#include "platform/Utf8Text.h"

namespace quorvane {

namespace {

const QString Version5Header = QStringLiteral("Windows Registry Editor Version 5.00");
const QString Version4Header = QStringLiteral("REGEDIT4");

// Only space and tab count as blank, so trimmed keeps any other whitespace; a trailing '\r' is
// removed separately by the callers.
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QStringView trimmed(QStringView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool isStringType(uint32_t type)
{
    return type == regtype::String || type == regtype::ExpandString || type == regtype::MultiString;
}

// Reads a quoted string at `s` (which starts with '"'); advances past the closing quote.
std::optional<QString> readQuoted(QStringView s, qsizetype &pos)
{
    QString out;
    ++pos;
    while (pos < s.size()) {
        const QChar c = s[pos++];
        if (c == u'"')
            return out;
        // A backslash takes the next character literally, so "a\"b" reads as a"b. A backslash at
        // the very end leaves the string unclosed, which gives nullopt.
        if (c == u'\\') {
            if (pos >= s.size())
                return std::nullopt;
            out.append(s[pos++]); // \\ and \" (and any other escaped character as itself)
        } else {
            out.append(c);
        }
    }
    return std::nullopt;
}

// The offset of the first byte that does not belong to a complete, valid UTF-8 sequence
// (overlong forms, surrogates and an unfinished sequence at the end included), or -1.
qsizetype firstInvalidUtf8(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uint8_t b = uint8_t(bytes[i]);
        int length = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // After E0 the second byte must be A0..BF, which excludes overlong three-byte forms.
            // After ED it must be at most 9F, which excludes the surrogate range.
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // After F0 the second byte must be at least 90, which excludes overlong forms. After
            // F4 it must be at most 8F, which caps code points at U+10FFFF.
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        // A sequence cut off by the end of the data is reported at its lead byte.
        if (i + length > n)
            return i;
        for (int k = 1; k < length; ++k) {
            const uint8_t c = uint8_t(bytes[i + k]);
            // Only the first continuation byte has the narrowed range; the later ones are always
            // 80..BF.
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
                return i;
        }
        i += length;
    }
    return -1;
}

// The index of the first UTF-16 code unit that is half of a surrogate pair without its other
// half, or -1.
qsizetype firstUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one is a valid pair, and both units are skipped. Any
        // other surrogate unit is a lone half.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return i;
    }
    return -1;
}

QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        // Only backslash and quote are escaped, which matches readQuoted's rule so that text
        // survives a round trip. Line breaks are not escaped, so valueLine never quotes text that
        // contains them.
        if (c == u'\\' || c == u'"')
            out.append(u'\\');
        out.append(c);
    }
    out.append(u'"');
    return out;
}

// String data in the store is UTF-8 with its NULs; in a version 5 file it is UTF-16LE.
QByteArray storeFromFileText(const QByteArray &fileBytes, bool version5)
{
    // An odd byte count cannot be UTF-16, so the bytes are kept as they are, and version 4 files
    // keep them too. Example: 41 00 00 00 becomes "A" plus a NUL, which is stored as 41 00.
    if (!version5 || fileBytes.size() % 2 != 0)
        return fileBytes;
    QString text(fileBytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uint8_t(fileBytes[2 * i]) | (uint8_t(fileBytes[2 * i + 1]) << 8)));
    return text.toUtf8();
}

QByteArray fileTextFromStore(const QByteArray &storeBytes, bool version5)
{
    if (!version5)
        return storeBytes;
    const QString text = Utf8Text::decode(storeBytes);
    QByteArray out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Low byte first (UTF-16LE), so "A" becomes 41 00.
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QString hexList(const QByteArray &bytes, qsizetype firstLineUsed)
{
    QString out;
    // firstLineUsed is the number of characters already on the first line, such as the value name
    // and "=hex:". Wrapped lines start at column 2 after their two-space indent.
    qsizetype column = firstLineUsed;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const QString byte = QStringLiteral("%1").arg(uint8_t(bytes[i]), 2, 16, QLatin1Char('0'));
        if (i > 0) {
            out.append(u',');
            ++column;
            // Wraps when the byte's two digits plus the comma or backslash that follows them would
            // pass column 78. The break is written as a backslash, a newline and two spaces.
            if (column + 3 > 78) {
                out.append(QStringLiteral("\\\n  "));
                column = 2;
            }
        }
        out.append(byte);
        column += 2;
    }
    return out;
}

QString valueLine(const RegValue &v, bool version5)
{
    QString line = v.name.isEmpty() ? QStringLiteral("@") : quoted(v.name);
    line.append(u'=');
    // A String is written quoted only when the quoted form reads back to the same bytes: exactly
    // one trailing NUL, no NUL inside, valid UTF-8 and no line breaks. Otherwise it falls through
    // to hex(1). Example: "ab\0" is written as "ab", while "ab" without a NUL becomes
    // hex(1):61,00,62,00 in version 5.
    if (v.type == regtype::String && v.data.endsWith('\0')) {
        const QByteArray body = v.data.left(v.data.size() - 1);
        const QString text = Utf8Text::decode(body);
        if (!body.contains('\0') && text.toUtf8() == body && !text.contains(u'\n') && !text.contains(u'\r'))
            return line + quoted(text);
    }
    if (v.type == regtype::Dword && v.data.size() == 4) {
        // The four bytes are read little-endian, so 01 02 00 00 is written as dword:00000201. A
        // Dword of any other length is written as hex(4).
        const uint32_t n = uint32_t(uint8_t(v.data[0])) | uint32_t(uint8_t(v.data[1])) << 8
                           | uint32_t(uint8_t(v.data[2])) << 16 | uint32_t(uint8_t(v.data[3])) << 24;
        return line + QStringLiteral("dword:%1").arg(n, 8, 16, QLatin1Char('0'));
    }
    const QByteArray bytes = isStringType(v.type) ? fileTextFromStore(v.data, version5) : v.data;
    // Binary data is written as "hex:". Every other type is written as "hex(N):" with N in
    // unpadded lowercase hex, for example hex(7): or hex(b):.
    line.append(v.type == regtype::Binary ? QStringLiteral("hex:") : QStringLiteral("hex(%1):").arg(v.type, 0, 16));
    // line.size() is passed as the current column, so the first wrap also accounts for the name
    // part.
    return line + hexList(bytes, line.size());
}

// `depth`: the key's levels below its hive.
void exportTree(RegistryStore &store, int64_t key, const QString &fullName, int depth, const QString &root,
                bool version5, QString &out)
{
    RegistryStore::requireWithinDepth(depth, root);
    // Each key writes its header, its values and a blank line, and then its subkeys depth-first,
    // so a parent always comes before its children.
    out += u'[' + fullName + QStringLiteral("]\n");
    for (const RegValue &v : store.values(key))
        out += valueLine(v, version5) + u'\n';
    out += u'\n';
    for (const QString &child : store.subkeyNames(key)) {
        if (const auto id = store.findKey(key, child))
            exportTree(store, *id, fullName + u'\\' + child, depth + 1, root, version5, out);
    }
}

} // namespace

std::optional<std::pair<RegistryStore::Hive, QString>> RegFile::splitKeyName(const QString &name)
{
    const qsizetype slash = name.indexOf(u'\\');
    // The text before the first backslash names the hive; with no backslash the whole name is the
    // hive and the path is empty.
    const auto hive = RegistryStore::hiveByName(QStringView(name).left(slash < 0 ? name.size() : slash));
    if (!hive)
        return std::nullopt;
    QString path = slash < 0 ? QString() : name.mid(slash + 1);
    if (!RegistryStore::splitPath(path))
        return std::nullopt;
    // Trailing backslashes are dropped after validation, so "Hive\\A\\B\\" yields the path "A\\B".
    while (path.endsWith(u'\\'))
        path.chop(1);
    return std::make_pair(*hive, path);
}

std::optional<std::vector<RegFile::Operation>> RegFile::parse(const QByteArray &data, Error *error)
{
    auto fail = [&](int line, const QString &message) -> std::optional<std::vector<Operation>> {
        if (error)
            *error = Error{line, message};
        return std::nullopt;
    };

    if (data.size() > MaxFileBytes)
        return fail(0, QStringLiteral("the file is larger than %1 MiB, more than any settings file holds").arg(MaxFileBytes >> 20));
    QString text;
    // An FF FE mark means UTF-16LE; the two mark bytes are skipped when the text is built.
    if (data.startsWith("\xFF\xFE")) {
        if (data.size() % 2 != 0)
            return fail(0, QStringLiteral("odd number of bytes in a UTF-16 file"));
        text = QString(reinterpret_cast<const QChar *>(data.constData() + 2), (data.size() - 2) / 2);
        // The same rule as for UTF-8: a half pair would reach the store as "?" without a word.
        const qsizetype bad = firstUnpairedSurrogate(text);
        if (bad >= 0) {
            const qsizetype lineStart = text.lastIndexOf(u'\n', bad) + 1;
            // The line number counts the newlines before the bad unit. The byte is 1-based within
            // that line and counts two bytes per unit, so the third unit of a line is reported as
            // byte 5.
            const int line = int(QStringView(text).left(bad).count(u'\n')) + 1;
            return fail(line, QStringLiteral("line %1 is not valid UTF-16 (byte %2: unpaired surrogate 0x%3); save the file as UTF-8 or UTF-16")
                                  .arg(line)
                                  .arg(2 * (bad - lineStart) + 1)
                                  .arg(text[bad].unicode(), 4, 16, QLatin1Char('0')));
        }
    } else {
        // Anything else must be UTF-8 throughout: guessing another encoding for a file with one
        // bad byte would change every other non-ASCII text in it without a word.
        const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
        const qsizetype bad = firstInvalidUtf8(body);
        if (bad >= 0) {
            // Offsets are relative to the body after any UTF-8 mark. Example: a bad byte at offset
            // 10 after a newline at offset 6 gives lineStart 7 and byte 4.
            const qsizetype lineStart = body.lastIndexOf('\n', bad) + 1;
            return fail(int(body.left(bad).count('\n')) + 1,
                        QStringLiteral("line %1 is not valid UTF-8 (byte %2: 0x%3); save the file as UTF-8 or UTF-16")
                            .arg(body.left(bad).count('\n') + 1)
                            .arg(bad - lineStart + 1)
                            .arg(uint8_t(body[bad]), 2, 16, QLatin1Char('0')));
        }
        text = Utf8Text::decode(body);
    }

    // Lines are split on '\n' only, and each line loses its own trailing '\r', so files with CRLF
    // and LF endings both parse.
    const QStringList lines = text.split(u'\n');
    std::vector<Operation> ops;
    bool headerSeen = false;
    bool version5 = true;
    std::optional<std::pair<RegistryStore::Hive, QString>> current;
    bool currentDeleted = false;

    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        QString raw = lines[index];
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        QStringView line = trimmed(raw);
        if (line.isEmpty())
            continue;
        // The first non-blank line must be a header, so even a comment placed before it fails. The
        // header alone sets version5.
        if (!headerSeen) {
            if (line == Version5Header)
                version5 = true;
            else if (line == Version4Header)
                version5 = false;
            else
                return fail(lineNumber, QStringLiteral("expected the header \"%1\" or \"%2\"").arg(Version5Header, Version4Header));
            headerSeen = true;
            continue;
        }
        // A comment is a whole line whose trimmed text starts with ';'.
        if (line.startsWith(u';'))
            continue;

        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                return fail(lineNumber, QStringLiteral("a key line must end with \"]\""));
            // The text between the brackets is taken as it is. A leading '-' asks for the key to
            // be deleted.
            QStringView name = line.mid(1, line.size() - 2);
            const bool remove = name.startsWith(u'-');
            if (remove)
                name = name.mid(1);
            const auto key = splitKeyName(name.toString());
            if (!key)
                return fail(lineNumber, QStringLiteral("unknown hive or invalid key name: %1").arg(name.toString()));
            current = key;
            currentDeleted = remove;
            // The key line itself produces an operation, so a key that has no value lines is still
            // created or deleted.
            ops.push_back(Operation{remove ? Operation::DeleteKey : Operation::CreateKey, key->first, key->second, {}, lineNumber});
            continue;
        }

        // A value line.
        if (!current)
            return fail(lineNumber, QStringLiteral("a value before the first key"));
        // Value lines under a "[-key]" line are refused, because there is no key for them to set.
        if (currentDeleted)
            return fail(lineNumber, QStringLiteral("a value below a key that is being deleted"));
        qsizetype pos = 0;
        QString name;
        if (line[0] == u'@') {
            pos = 1;
        } else if (line[0] == u'"') {
            const auto read = readQuoted(line, pos);
            if (!read)
                return fail(lineNumber, QStringLiteral("the value name has no closing quote"));
            name = *read;
            // Refusing "" as a value name leaves the default value with the single spelling @.
            if (name.isEmpty())
                return fail(lineNumber, QStringLiteral("use @ for the default value"));
        } else {
            return fail(lineNumber, QStringLiteral("expected a key in brackets, a value line or a comment"));
        }
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        if (pos >= line.size() || line[pos] != u'=')
            return fail(lineNumber, QStringLiteral("expected \"=\" after the value name"));
        ++pos;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        QStringView rest = line.mid(pos);

        // The String type is a placeholder here; each branch below sets the kind, the type and the
        // data.
        Operation op{Operation::SetValue, current->first, current->second, RegValue{name, regtype::String, {}}, lineNumber};
        if (rest == u"-") {
            op.kind = Operation::DeleteValue;
        } else if (rest.startsWith(u'"')) {
            qsizetype p = 0;
            const auto value = readQuoted(rest, p);
            if (!value)
                return fail(lineNumber, QStringLiteral("the value has no closing quote"));
            if (!trimmed(rest.mid(p)).isEmpty())
                return fail(lineNumber, QStringLiteral("unexpected text after the value"));
            // Stored the way the store holds a String: UTF-8 with a terminating NUL.
            op.value.data = value->toUtf8();
            op.value.data.append('\0');
        } else if (rest.startsWith(u"dword:", Qt::CaseInsensitive)) {
            const QStringView digits = rest.mid(6);
            // One to eight digits keep the number within 32 bits, and the per-character check
            // admits nothing but hex digits. Example: dword:0000001f gives 31, stored as 1f 00 00
            // 00.
            bool ok = digits.size() >= 1 && digits.size() <= 8;
            const uint32_t n = ok ? digits.toUInt(&ok, 16) : 0;
            for (const QChar c : digits)
                ok = ok && isHexDigit(c);
            if (!ok)
                return fail(lineNumber, QStringLiteral("a dword needs one to eight hexadecimal digits"));
            op.value.type = regtype::Dword;
            op.value.data = QByteArray(4, '\0');
            for (int i = 0; i < 4; ++i)
                op.value.data[i] = char((n >> (8 * i)) & 0xFF);
        } else if (rest.startsWith(u"hex", Qt::CaseInsensitive)) {
            qsizetype p = 3;
            uint32_t type = regtype::Binary;
            // The type in parentheses is hexadecimal, so hex(7): gives type 7. Empty parentheses
            // fail because converting empty text is not ok.
            if (p < rest.size() && rest[p] == u'(') {
                const qsizetype close = rest.indexOf(u')', p);
                bool ok = false;
                const QStringView digits = close > p ? rest.mid(p + 1, close - p - 1) : QStringView();
                type = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
                if (close < 0 || !ok)
                    return fail(lineNumber, QStringLiteral("expected hex(<type>): with a hexadecimal type"));
                p = close + 1;
            }
            if (p >= rest.size() || rest[p] != u':')
                return fail(lineNumber, QStringLiteral("expected \":\" after hex"));
            QString list = rest.mid(p + 1).toString();
            // Continuation lines.
            while (trimmed(list).endsWith(u'\\')) {
                list = trimmed(list).toString();
                list.chop(1);
                if (++index >= lines.size())
                    return fail(lineNumber, QStringLiteral("the hex list continues past the end of the file"));
                QString next = lines[index];
                if (next.endsWith(u'\r'))
                    next.chop(1);
                list += trimmed(next);
            }
            QByteArray bytes;
            for (QStringView item : QStringView(list).split(u',')) {
                item = trimmed(item);
                // Only a list that is entirely empty gives zero bytes. An empty item anywhere
                // else, such as after the trailing comma in "01,", fails as an invalid byte.
                if (item.isEmpty() && bytes.isEmpty() && trimmed(list).isEmpty())
                    break; // "hex:" with no bytes
                bool ok = item.size() >= 1 && item.size() <= 2 && isHexDigit(item.front()) && isHexDigit(item.back());
                const uint byte = ok ? item.toUInt(&ok, 16) : 0;
                if (!ok)
                    return fail(lineNumber, QStringLiteral("invalid byte \"%1\" in the hex list").arg(item.toString()));
                bytes.append(char(byte));
            }
            op.value.type = type;
            // String-typed hex data in a version 5 file is UTF-16LE and is converted to the
            // store's UTF-8 here.
            op.value.data = isStringType(type) ? storeFromFileText(bytes, version5) : bytes;
        } else {
            return fail(lineNumber, QStringLiteral("expected a quoted string, dword:, hex: or - as the value"));
        }
        ops.push_back(std::move(op));
    }
    // A file made only of blank lines never reaches a header, so it is reported as empty.
    if (!headerSeen)
        return fail(0, QStringLiteral("the file is empty"));
    return ops;
}

void RegFile::apply(RegistryStore &store, const std::vector<Operation> &operations)
{
    // All the operations run inside one transaction, so the store sees either the whole list or
    // none of it.
    store.transaction([&] {
        for (const Operation &op : operations) {
            // The dereference relies on the paths having already passed splitPath, as every path
            // that parse produces has in splitKeyName.
            const QStringList parts = *RegistryStore::splitPath(op.path);
            switch (op.kind) {
            case Operation::CreateKey:
                store.createKey(op.hive, parts);
                break;
            case Operation::DeleteKey:
                // An empty path is the hive itself, and it is refused here.
                if (parts.isEmpty())
                    throw RegistryStoreError("a hive cannot be deleted");
                // A key that is already missing is not an error, so deleting it twice is harmless.
                if (const auto id = store.findKey(op.hive, op.path))
                    store.deleteKey(*id);
                break;
            case Operation::SetValue:
                // Setting a value creates any missing levels of its key path first.
                store.setValue(store.createKey(op.hive, parts), op.value);
                break;
            case Operation::DeleteValue:
                // Deleting a value under a key that does not exist does nothing.
                if (const auto id = store.findKey(op.hive, op.path))
                    store.deleteValue(*id, op.value.name);
                break;
            }
        }
    });
}

bool RegFile::import(RegistryStore &store, const QByteArray &data, Error *error)
{
    const auto ops = parse(data, error);
    if (!ops)
        return false;
    // Apply one operation at a time inside one transaction, so that a failure names its line.
    int line = 0;
    try {
        store.transaction([&] {
            for (const Operation &op : *ops) {
                // The line is recorded before each operation, so the catch below reports the
                // operation that threw.
                line = op.line;
                apply(store, {op});
            }
        });
    } catch (const RegistryStoreError &e) {
        if (error)
            *error = Error{line, QString::fromStdString(e.what())};
        return false;
    }
    return true;
}

std::optional<QByteArray> RegFile::exportKey(RegistryStore &store, RegistryStore::Hive hive, const QString &path,
                                              bool regedit4)
{
    // An empty path exports the whole hive, and the hive value itself serves as its key id; the
    // same value starts the walk below.
    const auto id = path.isEmpty() ? (store.keyExists(hive) ? std::optional<int64_t>(hive) : std::nullopt)
                                   : store.findKey(hive, path);
    if (!id)
        return std::nullopt;
    QString out = (regedit4 ? Version4Header : Version5Header) + QStringLiteral("\n\n");
    // The key's own spelling of each level, as stored.
    QString fullName = RegistryStore::hiveName(hive);
    int64_t walk = hive;
    const QStringList parts = RegistryStore::splitPath(path).value_or(QStringList());
    // Each level is looked up again so the header uses the names as stored, and the export fails
    // if a level has gone missing.
    for (const QString &part : parts) {
        const auto level = store.findKey(walk, part);
        if (!level)
            return std::nullopt; // deleted meanwhile
        walk = *level;
        fullName += u'\\' + store.keyName(walk);
    }
    // The depth starts at the number of path levels, and version 5 is chosen unless regedit4 is
    // set. The text is returned as UTF-8 without a mark, which parse reads back.
    exportTree(store, *id, fullName, int(parts.size()), fullName, !regedit4, out);
    return out.toUtf8();
}

} // namespace quorvane
