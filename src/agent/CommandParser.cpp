#include "agent/CommandParser.h"

#include "automation/AutomationError.h"

#include <optional>

namespace quorvane {

namespace {

enum State {
    BetweenItems,   // 0
    InArgument,     // 1
    InName,         // 2
    AfterEquals,    // 3
    InValue,        // 4
    InQuotes,       // 5
    AfterQuoteEscape, // 6
};

// A 1-based position from a numeric index; nothing for a text, an empty value or a number that
// doesn't fit (a lookup that fails reads as absent rather than raising).
std::optional<int32_t> positionOf(const Variant &index)
{
    if (!index.isNumeric())
        return std::nullopt;
    try {
        return index.toInt32();
    } catch (const AutomationError &) {
        return std::nullopt;
    }
}

// The form a parameter name is indexed and looked up by. Upper and lower case do not map back
// onto each other for every letter (the theta symbol lowers to a theta whose capital is another
// letter; the Kelvin sign lowers to k), so one direction or a plain case fold would leave some
// spellings of a stored name unreachable; lowering, raising, lowering again and folding brings
// every spelling of a name to the same text.
QString lookupName(const QString &name) { return name.toLower().toUpper().toLower().toCaseFolded(); }

} // namespace

bool CommandParser::addParameter(const QString &key, const QString &value)
{
    const QString folded = lookupName(key);
    if (m_keyIndex.contains(folded))
        return false;
    m_keyIndex.insert(folded, qsizetype(m_parameters.size()));
    m_parameters.push_back({key.toUpper(), value});
    return true;
}

bool CommandParser::parse(const QString &text)
{
    m_arguments.clear();
    m_parameters.clear();
    m_keyIndex.clear();

    QString item;
    QString key;
    State state = BetweenItems;

    const auto storeArgument = [&] {
        m_arguments.append(item);
        item.clear();
    };
    const auto storeParameter = [&] {
        const bool stored = addParameter(key, item);
        item.clear();
        key.clear();
        return stored;
    };
    const auto storeSwitch = [&] {
        const bool stored = addParameter(item, QString());
        item.clear();
        return stored;
    };

    const qsizetype scanned = std::min(text.size(), MaxLength);
    for (qsizetype i = 0; i < scanned; ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case BetweenItems:
            if (c == u' ')
                break;
            if (c == u'/')
                state = InName;
            else if (c == u'=')
                return false;
            else if (c == u'"')
                state = InQuotes;
            else {
                item = c;
                state = InArgument;
            }
            break;

        case InArgument:
            if (c == u' ' || c == u'/') {
                storeArgument();
                state = c == u' ' ? BetweenItems : InName;
            } else if (c == u'=' || c == u'"') {
                return false;
            } else {
                item.append(c);
            }
            break;

        case InName:
            if (c == u' ') {
                if (item.isEmpty() || !storeSwitch())
                    return false;
                state = BetweenItems;
            } else if (c == u'=') {
                if (item.isEmpty())
                    return false;
                key = item.toUpper();
                item.clear();
                state = AfterEquals;
            } else if (c == u'/' || c == u'"') {
                return false;
            } else {
                item.append(c);
            }
            break;

        case AfterEquals:
        case InValue:
            if (c == u' ' || c == u'/') {
                if (!storeParameter())
                    return false;
                state = c == u' ' ? BetweenItems : InName;
            } else if (c == u'=') {
                return false;
            } else if (c == u'"') {
                if (state == InValue)
                    return false;
                state = InQuotes;
            } else {
                item.append(c);
                state = InValue;
            }
            break;

        case InQuotes:
            if (c == u'/') {
                state = AfterQuoteEscape;
            } else if (c == u'"') {
                if (!key.isEmpty()) {
                    if (!storeParameter())
                        return false;
                } else {
                    storeArgument();
                }
                state = BetweenItems;
            } else {
                item.append(c);
            }
            break;

        case AfterQuoteEscape:
            item.append(c);
            state = InQuotes;
            break;
        }
    }

    if (text.size() > MaxLength)
        return false;

    switch (state) {
    case BetweenItems:
        return true;
    case InArgument:
        storeArgument();
        return true;
    case InName:
        // A lone "/" at the end names nothing: fail, as the same "/" followed by a space would.
        return !item.isEmpty() && storeSwitch();
    case AfterEquals:
    case InValue:
        return storeParameter();
    case InQuotes:
    case AfterQuoteEscape:
        return false;
    }
    return false;
}

qsizetype CommandParser::find(const Variant &key) const
{
    if (const auto position = positionOf(key))
        return *position >= 1 && qsizetype(*position) <= qsizetype(m_parameters.size()) ? *position - 1 : -1;
    if (!key.isString())
        return -1;
    return m_keyIndex.value(lookupName(key.toString()), -1);
}

QString CommandParser::argument(const Variant &index) const
{
    const auto position = positionOf(index);
    if (!position || *position < 1 || *position > m_arguments.size())
        return QString();
    return m_arguments.at(*position - 1);
}

QString CommandParser::parameter(const Variant &key) const
{
    const qsizetype i = find(key);
    return i < 0 ? QString() : m_parameters[std::size_t(i)].value;
}

bool CommandParser::parameterExists(const Variant &key) const { return find(key) >= 0; }

bool CommandParser::parameterTest(const Variant &key) const
{
    const QString value = parameter(key).toUpper();
    return value == u"1" || value == u"T" || value == u"TRUE" || value == u"Y" || value == u"YES";
}

} // namespace quorvane
