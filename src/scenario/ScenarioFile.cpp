/*
 * Reads a scenario's JSON into a Scenario, and throws ScenarioError with the path of the offending
 * field, such as "host[2].answers[0].complete". parse first checks that the text is valid JSON
 * with no duplicate keys, then reads each top-level member through helpers (rule, answer, trigger,
 * action, readCore). Those helpers check types, ranges and unknown keys, and build field paths
 * with member and element. Checks that span members, such as "workpiece" and "noise" needing a
 * simulated host, run after the members they depend on have been read, so the order of keys in the
 * file does not matter. load reads a file and resolves the .reg files it names against the file's
 * directory.
 */
#include "scenario/ScenarioFile.h"

#include "host/CoreDataState.h"
#include "scenario/ScenarioWindow.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace quorvane {

// The text given to std::runtime_error is built the same way as text(): the field and ": " first,
// only when the field is not empty.
ScenarioError::ScenarioError(QString field, QString message)
    : std::runtime_error((field.isEmpty() ? message : field + QStringLiteral(": ") + message).toStdString()),
      m_field(std::move(field)), m_message(std::move(message))
{
}

QString ScenarioError::text() const { return m_field.isEmpty() ? m_message : m_field + QStringLiteral(": ") + m_message; }

namespace {

using Action = Scenario::Action;

// Marked noreturn so that a helper may end a path with it without returning a value.
[[noreturn]] void fail(const QString &field, const QString &message) { throw ScenarioError(field, message); }

// At the top level (empty parent) the path is just the name; "host[0]" and "pattern" give
// "host[0].pattern".
QString member(const QString &parent, const QString &name)
{
    return parent.isEmpty() ? name : parent + u'.' + name;
}

// element("host", 2) gives "host[2]".
QString element(const QString &parent, qsizetype i) { return parent + u'[' + QString::number(i) + u']'; }

// Any key not in `known` fails, with its own path, so a misspelled field is refused rather than
// ignored.
void onlyKnown(const QJsonObject &o, const QString &field, std::initializer_list<const char *> known)
{
    std::set<QString> names;
    for (const char *k : known)
        names.insert(QString::fromLatin1(k));
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!names.count(it.key()))
            fail(member(field, it.key()), QStringLiteral("unknown field"));
}

QJsonObject object(const QJsonValue &v, const QString &field)
{
    if (!v.isObject())
        fail(field, QStringLiteral("expected an object"));
    return v.toObject();
}

QJsonArray array(const QJsonValue &v, const QString &field)
{
    if (!v.isArray())
        fail(field, QStringLiteral("expected an array"));
    return v.toArray();
}

// Only a JSON string passes; a number is not turned into text.
QString text(const QJsonValue &v, const QString &field)
{
    if (!v.isString())
        fail(field, QStringLiteral("expected a text"));
    return v.toString();
}

// A text, or an array of lines joined with newlines (long .reg texts read better that way).
QString lines(const QJsonValue &v, const QString &field)
{
    if (v.isString())
        return v.toString();
    if (!v.isArray())
        fail(field, QStringLiteral("expected a text or an array of lines"));
    QStringList out;
    const QJsonArray a = v.toArray();
    // Each line must be a text, and a bad one is reported with its index, such as "registry[3]".
    for (qsizetype i = 0; i < a.size(); ++i)
        out << text(a[i], element(field, i));
    // ["a", "b"] gives "a\nb\n". A plain string is returned unchanged, with no newline added.
    return out.join(u'\n') + u'\n';
}

bool boolean(const QJsonValue &v, const QString &field)
{
    if (!v.isBool())
        fail(field, QStringLiteral("expected true or false"));
    return v.toBool();
}

// Only JSON numbers pass: true, false and numeric texts fail.
double number(const QJsonValue &v, const QString &field)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        fail(field, QStringLiteral("expected a number"));
    return v.toDouble();
}

int64_t integer(const QJsonValue &v, const QString &field, int64_t low, int64_t high)
{
    const double d = number(v, field);
    // 2.5 fails as not whole; with the range 1 to 7, 7 passes and 8 fails. The check is done on
    // the double before it is converted.
    if (d != std::floor(d) || d < double(low) || d > double(high))
        fail(field, QStringLiteral("expected a whole number from %1 to %2").arg(low).arg(high));
    return int64_t(d);
}

Scenario::Value value(const QJsonValue &v, const QString &field)
{
    // Texts and null are allowed where numbers belong: a scenario may make the host answer
    // nonsense. Arrays and objects are never a register's value.
    if (v.isArray() || v.isObject() || v.isUndefined())
        fail(field, QStringLiteral("expected a number, a text, true, false or null"));
    // Non-finite numbers fail even where texts and null are accepted.
    if (v.isDouble() && !std::isfinite(v.toDouble()))
        fail(field, QStringLiteral("expected a finite number"));
    return {v};
}

std::vector<Scenario::Cell> cells(const QJsonValue &v, const QString &field)
{
    std::vector<Scenario::Cell> out;
    const QJsonArray a = array(v, field);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString f = element(field, i);
        const QJsonArray c = array(a[i], f);
        // Each cell is exactly [row, kind, value]; row and kind are bounded by CoreDataState's
        // sizes.
        if (c.size() != 3)
            fail(f, QStringLiteral("expected [row, kind, value]"));
        Scenario::Cell cell;
        cell.row = int(integer(c[0], element(f, 0), 0, CoreDataState::Rows - 1));
        cell.kind = int(integer(c[1], element(f, 1), 0, CoreDataState::Kinds - 1));
        // Any Value is accepted here, texts and null included; readCore narrows its own cells to
        // numbers afterwards.
        cell.value = value(c[2], element(f, 2));
        out.push_back(cell);
    }
    return out;
}

Scenario::Error error(const QJsonValue &v, const QString &field)
{
    const QJsonObject o = object(v, field);
    onlyKnown(o, field, {"number", "description"});
    // The number is required and may be any int32_t; the description is optional and stays empty
    // when absent.
    if (!o.contains(QStringLiteral("number")))
        fail(member(field, QStringLiteral("number")), QStringLiteral("missing"));
    Scenario::Error e;
    e.number = int32_t(integer(o.value(QStringLiteral("number")), member(field, QStringLiteral("number")),
                               std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    if (o.contains(QStringLiteral("description")))
        e.description = text(o.value(QStringLiteral("description")), member(field, QStringLiteral("description")));
    return e;
}

Scenario::Answer answer(const QJsonValue &v, const QString &field)
{
    const QJsonObject o = object(v, field);
    // Every member is optional; an empty object gives an Answer with nothing set and no
    // completion.
    onlyKnown(o, field, {"S0", "S0D", "s7", "s8", "s10", "S11", "S4", "s", "complete", "raise"});
    Scenario::Answer a;
    const auto optional = [&](const char *name, std::optional<Scenario::Value> &to) {
        const QString key = QString::fromLatin1(name);
        // An absent register stays nullopt, which is different from an explicit null, since null
        // is stored as a Value.
        if (o.contains(key))
            to = value(o.value(key), member(field, key));
    };
    optional("S0", a.S0);
    optional("S0D", a.S0D);
    optional("s7", a.s7);
    optional("s8", a.s8);
    optional("s10", a.s10);
    optional("S11", a.S11);
    optional("S4", a.S4);
    if (o.contains(QStringLiteral("s")))
        a.cells = cells(o.value(QStringLiteral("s")), member(field, QStringLiteral("s")));
    if (o.contains(QStringLiteral("complete"))) {
        const QString f = member(field, QStringLiteral("complete"));
        const QJsonValue c = o.value(QStringLiteral("complete"));
        // The object form must hold exactly "after"; the delay may run from 0 to 86,400,000 ms,
        // one day.
        if (c.isObject()) {
            const QJsonObject after = c.toObject();
            onlyKnown(after, f, {"after"});
            if (!after.contains(QStringLiteral("after")))
                fail(member(f, QStringLiteral("after")), QStringLiteral("missing"));
            a.completion = Scenario::Completion::After;
            a.afterMs = int(integer(after.value(QStringLiteral("after")), member(f, QStringLiteral("after")), 0,
                                    24 * 3600 * 1000));
        } else {
            // A value that is neither an object nor a string becomes an empty kind and fails with
            // the list of accepted forms.
            const QString kind = c.isString() ? c.toString() : QString();
            if (kind == u"post")
                a.completion = Scenario::Completion::DuringPost;
            else if (kind == u"next")
                a.completion = Scenario::Completion::NextPump;
            else if (kind == u"never")
                a.completion = Scenario::Completion::Never;
            else
                fail(f, QStringLiteral("expected \"post\", \"next\", \"never\" or {\"after\": milliseconds}"));
        }
    }
    if (o.contains(QStringLiteral("raise")))
        a.raises = error(o.value(QStringLiteral("raise")), member(field, QStringLiteral("raise")));
    return a;
}

Scenario::Rule rule(const QJsonValue &v, const QString &field)
{
    const QJsonObject o = object(v, field);
    onlyKnown(o, field, {"command", "pattern", "answer", "answers", "keepsOutstanding"});
    Scenario::Rule r;
    const bool exact = o.contains(QStringLiteral("command"));
    const bool pattern = o.contains(QStringLiteral("pattern"));
    // Both "command" and "pattern", or neither, fail.
    if (exact == pattern)
        fail(field, QStringLiteral("expected exactly one of \"command\" and \"pattern\""));
    if (exact) {
        r.text = text(o.value(QStringLiteral("command")), member(field, QStringLiteral("command")));
    } else {
        const QString f = member(field, QStringLiteral("pattern"));
        r.pattern = text(o.value(QStringLiteral("pattern")), f);
        // The pattern is compiled here only to reject an invalid one early; the Rule keeps the
        // source text.
        const QRegularExpression re(r.pattern);
        if (!re.isValid())
            fail(f, QStringLiteral("not a valid regular expression: ") + re.errorString());
    }
    // "answer" adds one answer and "answers" adds a list, and the two may not be combined.
    if (o.contains(QStringLiteral("answer")) && o.contains(QStringLiteral("answers")))
        fail(field, QStringLiteral("expected one of \"answer\" and \"answers\", not both"));
    if (o.contains(QStringLiteral("answer")))
        r.answers.push_back(answer(o.value(QStringLiteral("answer")), member(field, QStringLiteral("answer"))));
    if (o.contains(QStringLiteral("answers"))) {
        const QString f = member(field, QStringLiteral("answers"));
        const QJsonArray a = array(o.value(QStringLiteral("answers")), f);
        if (a.isEmpty())
            fail(f, QStringLiteral("expected at least one answer"));
        for (qsizetype i = 0; i < a.size(); ++i)
            r.answers.push_back(answer(a[i], element(f, i)));
    }
    // A rule with no answer gets one default Answer, so answers is never empty when a rule reaches
    // the runner.
    if (r.answers.empty())
        r.answers.emplace_back();
    if (o.contains(QStringLiteral("keepsOutstanding")))
        r.priorityKeepsOutstanding =
            boolean(o.value(QStringLiteral("keepsOutstanding")), member(field, QStringLiteral("keepsOutstanding")));
    return r;
}

Scenario::Trigger trigger(const QJsonValue &v, const QString &field)
{
    const QJsonObject o = object(v, field);
    onlyKnown(o, field, {"page", "message", "answer", "wait", "window", "nth"});
    Scenario::Trigger t;
    // Counts the kind keys present: {"page": 1, "message": "x"} counts 2 and fails, and {"nth": 2}
    // alone counts 0 and fails.
    const int kinds = int(o.contains(QStringLiteral("page"))) + int(o.contains(QStringLiteral("message")))
                      + int(o.contains(QStringLiteral("wait"))) + int(o.contains(QStringLiteral("window")));
    if (kinds != 1)
        fail(field, QStringLiteral("expected exactly one of \"page\", \"message\", \"wait\" and \"window\""));
    if (o.contains(QStringLiteral("page"))) {
        t.kind = Scenario::Trigger::Kind::Page;
        // Pages run from 1 to 7.
        t.page = int(integer(o.value(QStringLiteral("page")), member(field, QStringLiteral("page")), 1, 7));
    } else if (o.contains(QStringLiteral("message"))) {
        t.kind = Scenario::Trigger::Kind::Message;
        t.messageText = text(o.value(QStringLiteral("message")), member(field, QStringLiteral("message")));
    } else if (o.contains(QStringLiteral("window"))) {
        t.kind = Scenario::Trigger::Kind::Window;
        const QString f = member(field, QStringLiteral("window"));
        t.window = text(o.value(QStringLiteral("window")), f);
        // A window trigger must name one of the calls ScenarioWindow lists; the error lists them.
        if (!ScenarioWindow::triggerCalls().contains(t.window))
            fail(f, QStringLiteral("expected one of ") + ScenarioWindow::triggerCalls().join(QStringLiteral(", ")));
    } else {
        t.kind = Scenario::Trigger::Kind::Wait;
        t.wait = int(integer(o.value(QStringLiteral("wait")), member(field, QStringLiteral("wait")), 1, 1000000));
    }
    if (o.contains(QStringLiteral("answer"))) {
        // An answer is allowed only on a message trigger, and its range is 1 to 7.
        if (t.kind != Scenario::Trigger::Kind::Message)
            fail(member(field, QStringLiteral("answer")), QStringLiteral("only a message trigger has an answer"));
        t.answer = int16_t(integer(o.value(QStringLiteral("answer")), member(field, QStringLiteral("answer")), 1, 7));
    }
    // An absent nth stays 0; an explicit nth must be at least 1.
    if (o.contains(QStringLiteral("nth")))
        t.nth = int(integer(o.value(QStringLiteral("nth")), member(field, QStringLiteral("nth")), 1, 1000000));
    return t;
}

Action action(const QJsonValue &v, const QString &field)
{
    Action a;
    // The action is kept as written, for the transcript, whatever form it takes.
    a.source = v;
    if (v.isString()) {
        static const std::pair<const char *, Action::Kind> plain[] = {
            {"finish", Action::Kind::Finish},   {"repeat", Action::Kind::Repeat},
            {"cancel", Action::Kind::Cancel},   {"deletePoint", Action::Kind::DeletePoint},
            {"dcc", Action::Kind::Dcc},         {"qualify", Action::Kind::Qualify},
            {"teach", Action::Kind::Teach},     {"terminate", Action::Kind::Terminate},
            {"report", Action::Kind::Report},   {"drive", Action::Kind::Drive},
        };
        // The bare string "report" leaves flag empty, while {"report": true} sets it.
        for (const auto &[name, kind] : plain)
            if (v.toString() == QLatin1String(name)) {
                a.kind = kind;
                return a;
            }
        fail(field, QStringLiteral("unknown action \"%1\"").arg(v.toString()));
    }
    const QJsonObject o = object(v, field);
    // The presence of "put" decides the kind. An object with both "call" and "put" fails on the
    // put branch, because "call" is not among its known keys.
    if (o.contains(QStringLiteral("call")) || o.contains(QStringLiteral("put"))) {
        const bool put = o.contains(QStringLiteral("put"));
        if (put) {
            onlyKnown(o, field, {"put", "args", "value"});
            if (!o.contains(QStringLiteral("value")))
                fail(member(field, QStringLiteral("value")), QStringLiteral("missing"));
            a.value = o.value(QStringLiteral("value"));
            // The value put must be a scalar: a number, a text, true, false or null.
            if (a.value.isArray() || a.value.isObject())
                fail(member(field, QStringLiteral("value")), QStringLiteral("expected a number, a text, true, false or null"));
        } else {
            onlyKnown(o, field, {"call", "args"});
        }
        a.kind = put ? Action::Kind::Put : Action::Kind::Call;
        const QString name = put ? QStringLiteral("put") : QStringLiteral("call");
        a.target = text(o.value(name), member(field, name));
        // Splitting on dots must give no empty segment, so "", ".X", "X." and "VRD..X" all fail.
        if (a.target.isEmpty() || a.target.split(u'.').contains(QString()))
            fail(member(field, name), QStringLiteral("expected a member path (\"Drive\", \"VRD.ProbeCompState\")"));
        if (o.contains(QStringLiteral("args"))) {
            const QString af = member(field, QStringLiteral("args"));
            a.args = array(o.value(QStringLiteral("args")), af);
            for (qsizetype i = 0; i < a.args.size(); ++i)
                if (a.args[i].isArray() || a.args[i].isObject())
                    fail(element(af, i), QStringLiteral("expected a number, a text, true, false or null"));
        }
        return a;
    }
    // Any object that is not a call or a put must hold exactly one key, which names the action.
    if (o.size() != 1)
        fail(field, QStringLiteral("expected an action name or an object with one field"));
    const QString key = o.begin().key();
    const QJsonValue arg = o.begin().value();
    const QString f = member(field, key);
    if (key == u"axis") {
        a.kind = Action::Kind::Axis;
        // The axis must be a whole number within the int16_t range, though it is stored as a
        // double.
        a.number = double(integer(arg, f, -32768, 32767));
    } else if (key == u"report") {
        a.kind = Action::Kind::Report;
        a.flag = boolean(arg, f);
    } else if (key == u"qualify") {
        a.kind = Action::Kind::Qualify;
        a.flag = boolean(arg, f);
    } else if (key == u"offset") {
        a.kind = Action::Kind::Offset;
        a.number = number(arg, f);
    } else if (key == u"offset2") {
        a.kind = Action::Kind::Offset2;
        a.number = number(arg, f);
    } else if (key == u"rename") {
        a.kind = Action::Kind::Rename;
        a.target = text(arg, f);
    } else if (key == u"cell") {
        const QJsonObject c = object(arg, f);
        onlyKnown(c, f, {"row", "col", "value", "enter"});
        // "row", "col" and "value" are required; "enter" is optional, and when it is absent flag
        // stays empty.
        for (const char *k : {"row", "col", "value"})
            if (!c.contains(QLatin1String(k)))
                fail(member(f, QLatin1String(k)), QStringLiteral("missing"));
        a.kind = Action::Kind::Cell;
        a.target = text(c.value(QStringLiteral("row")), member(f, QStringLiteral("row")));
        a.column = text(c.value(QStringLiteral("col")), member(f, QStringLiteral("col")));
        a.number = number(c.value(QStringLiteral("value")), member(f, QStringLiteral("value")));
        if (c.contains(QStringLiteral("enter")))
            a.flag = boolean(c.value(QStringLiteral("enter")), member(f, QStringLiteral("enter")));
    } else if (key == u"pointsNeeded") {
        a.kind = Action::Kind::PointsNeeded;
        // pointsNeeded accepts any int32_t.
        a.number = double(integer(arg, f, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    } else {
        fail(f, QStringLiteral("unknown action"));
    }
    return a;
}

void readCore(Scenario &s, const QJsonValue &v, const QString &field)
{
    const QJsonObject o = object(v, field);
    // Only these keys are allowed; each one that is absent keeps the Scenario's default.
    onlyKnown(o, field,
              {"MpOnLine", "Inches", "S6A", "s1", "S4", "Altitude", "Clearance", "Snapshot", "LimitTolerancing",
               "DataAddress", "s"});
    const auto has = [&](const char *k) { return o.contains(QString::fromLatin1(k)); };
    const auto at = [&](const char *k) { return o.value(QString::fromLatin1(k)); };
    const auto f = [&](const char *k) { return member(field, QString::fromLatin1(k)); };
    if (has("MpOnLine"))
        s.online = boolean(at("MpOnLine"), f("MpOnLine"));
    if (has("Inches"))
        s.inches = boolean(at("Inches"), f("Inches"));
    if (has("S6A")) {
        const QJsonArray a = array(at("S6A"), f("S6A"));
        if (a.size() != 2)
            fail(f("S6A"), QStringLiteral("expected [linear places, angular places]"));
        s.linearPlaces = int16_t(integer(a[0], element(f("S6A"), 0), -32768, 32767));
        s.angularPlaces = int16_t(integer(a[1], element(f("S6A"), 1), -32768, 32767));
    }
    if (has("s1"))
        s.plane = int16_t(integer(at("s1"), f("s1"), -32768, 32767));
    if (has("S4"))
        s.featureCode = int16_t(integer(at("S4"), f("S4"), -32768, 32767));
    if (has("Altitude"))
        s.altitude = number(at("Altitude"), f("Altitude"));
    if (has("Clearance"))
        s.clearance = number(at("Clearance"), f("Clearance"));
    if (has("Snapshot"))
        s.snapshot = boolean(at("Snapshot"), f("Snapshot"));
    if (has("LimitTolerancing"))
        s.limitTolerancing = boolean(at("LimitTolerancing"), f("LimitTolerancing"));
    if (has("DataAddress"))
        s.dataAddress = int32_t(integer(at("DataAddress"), f("DataAddress"), std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
    if (has("s")) {
        s.cells = cells(at("s"), f("s"));
        // Unlike the cells of host answers, the initial cells must be numbers; a text at core.s[1]
        // is reported as "core.s[1][2]".
        for (std::size_t i = 0; i < s.cells.size(); ++i)
            if (!s.cells[i].value.isNumber())
                fail(element(f("s"), qsizetype(i)) + QStringLiteral("[2]"),
                     QStringLiteral("expected a number (nonsense answers belong to host answers)"));
    }
}

// A line and column as an editor shows them, for a byte offset into the file.
QString position(const QByteArray &json, qsizetype offset)
{
    const QByteArray before = json.left(offset);
    return QStringLiteral("line %1, column %2").arg(before.count('\n') + 1).arg(offset - (before.lastIndexOf('\n') + 1) + 1);
}

// QJsonDocument keeps the last of two equal keys in an object without a word: a scenario with
// two "command"s would play the one its reader overlooked. Runs over text QJsonDocument has
// already accepted, so only strings, brackets and commas need telling apart.
void refuseDuplicateKeys(const QByteArray &json)
{
    // One entry per open bracket: an array never expects a key, and an object collects the keys
    // seen so far.
    struct Level {
        bool isObject;
        bool expectsKey;
        std::set<QString> keys;
    };
    std::vector<Level> open;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        // A new object expects a key at once.
        if (c == '{' || c == '[') {
            open.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty()) {
            // After a comma, the next string is a key only inside an object.
            open.back().expectsKey = open.back().isObject;
        } else if (c == '"') {
            const qsizetype start = i;
            // Stops on the closing quote and skips the character after each backslash, so \" does
            // not end the string.
            for (++i; i < json.size() && json[i] != '"'; ++i)
                if (json[i] == '\\')
                    ++i;
            // Value strings, and strings inside arrays, are passed over. Marking the key as seen
            // keeps the value after the colon from being taken as a key.
            if (open.empty() || !open.back().expectsKey)
                continue;
            open.back().expectsKey = false;
            // The token includes both quotes, which the plain branch strips.
            const QByteArray token = json.mid(start, i - start + 1);
            // Escapes spell the same key differently ("comm\u0061nd"); the JSON reader decodes them.
            const QString key = token.contains('\\')
                ? QJsonDocument::fromJson('[' + token + ']').array().at(0).toString()
                : QString::fromUtf8(token.mid(1, token.size() - 2));
            // {"command": "a", "command": "b"} fails at the second "command", and its position is
            // given.
            if (!open.back().keys.insert(key).second)
                fail(QString(), QStringLiteral("the key \"%1\" appears twice in one object (the second at %2)")
                                    .arg(key, position(json, start)));
        }
    }
}

} // namespace

Scenario ScenarioFile::parse(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Validity is checked first, so the duplicate scan runs only over text the JSON reader
    // accepted.
    if (parseError.error != QJsonParseError::NoError) {
        fail(QString(), QStringLiteral("not valid JSON at %1: %2").arg(position(json, parseError.offset), parseError.errorString()));
    }
    // Duplicates are refused before the top-level type is checked, and at every depth of the
    // document.
    refuseDuplicateKeys(json);
    if (!doc.isObject())
        fail(QString(), QStringLiteral("expected a JSON object at the top"));
    const QJsonObject o = doc.object();
    onlyKnown(o, QString(),
              {"name", "description", "command", "language", "userKey", "registryFiles", "registry", "programInformation",
               "programInformationAccess", "locale", "machine", "core", "host", "workpiece", "noise", "memberErrors", "library",
               "operator", "timeLimitMs"});
    Scenario s;
    const auto has = [&](const char *k) { return o.contains(QString::fromLatin1(k)); };
    const auto at = [&](const char *k) { return o.value(QString::fromLatin1(k)); };
    const auto f = [](const char *k) { return QString::fromLatin1(k); };
    if (has("name"))
        s.name = text(at("name"), f("name"));
    if (has("description"))
        s.description = lines(at("description"), f("description"));
    // The command is the only required member.
    if (!has("command"))
        fail(f("command"), QStringLiteral("missing (the command string the host passes to Initialize)"));
    s.command = text(at("command"), f("command"));
    // The language may run from 0 to 2^31 - 1 and defaults to 1033.
    if (has("language"))
        s.language = int32_t(integer(at("language"), f("language"), 0, 0x7fffffff));
    if (has("userKey"))
        s.userKey = text(at("userKey"), f("userKey"));
    // The names are kept as written here; load turns them into absolute paths.
    if (has("registryFiles")) {
        if (!at("registryFiles").isArray())
            fail(f("registryFiles"), QStringLiteral("expected a list of .reg file names"));
        const QJsonArray files = at("registryFiles").toArray();
        for (qsizetype i = 0; i < files.size(); ++i)
            s.registryFiles << text(files[i], QStringLiteral("registryFiles[%1]").arg(i));
    }
    if (has("registry"))
        s.registry = lines(at("registry"), f("registry"));
    // A null programInformation is the same as none.
    if (has("programInformation") && !at("programInformation").isNull())
        s.programInformation = lines(at("programInformation"), f("programInformation"));
    if (has("programInformationAccess")) {
        const QString access = text(at("programInformationAccess"), f("programInformationAccess"));
        if (access == u"writable")
            s.programInformationAccess = Scenario::FileAccess::Writable;
        else if (access == u"readOnly")
            s.programInformationAccess = Scenario::FileAccess::ReadOnly;
        else if (access == u"missing")
            s.programInformationAccess = Scenario::FileAccess::Missing;
        else
            fail(f("programInformationAccess"), QStringLiteral("expected \"writable\", \"readOnly\" or \"missing\""));
        // programInformation has already been read above, so this check does not depend on the
        // order of keys in the file.
        if (!s.programInformation)
            fail(f("programInformationAccess"), QStringLiteral("needs a \"programInformation\" text"));
    }
    if (has("locale")) {
        s.locale = text(at("locale"), f("locale"));
        // The name must come back unchanged from QLocale: "de_DE" passes, and "de", which QLocale
        // names "de_DE", fails. "C" is accepted as written.
        if (QLocale(s.locale).name() != s.locale && s.locale != u"C")
            fail(f("locale"), QStringLiteral("unknown locale \"%1\"").arg(s.locale));
    }
    if (has("machine")) {
        const QJsonObject m = object(at("machine"), f("machine"));
        for (auto it = m.begin(); it != m.end(); ++it) {
            // Machine answers keep the order in which QJsonObject iterates its keys.
            if (!it.value().isBool() && !it.value().isNull())
                fail(member(f("machine"), it.key()), QStringLiteral("expected true, false or null"));
            s.machine.emplace_back(it.key(), it.value());
        }
    }
    if (has("core"))
        readCore(s, at("core"), f("core"));
    // A string host must be "simulated". Any other value must be an array of rules, and a
    // non-array fails in array().
    if (has("host") && at("host").isString()) {
        if (text(at("host"), f("host")) != u"simulated")
            fail(f("host"), QStringLiteral("expected a list of rules or \"simulated\""));
        s.simulation = Scenario::Simulation{};
    } else if (has("host")) {
        const QJsonArray rules = array(at("host"), f("host"));
        for (qsizetype i = 0; i < rules.size(); ++i)
            s.rules.push_back(rule(rules[i], element(f("host"), i)));
    }
    // Checked after host is read, so workpiece and noise find the simulation whatever their place
    // in the file.
    if ((has("workpiece") || has("noise")) && !s.simulation)
        fail(f(has("workpiece") ? "workpiece" : "noise"), QStringLiteral("needs \"host\": \"simulated\""));
    if (has("workpiece")) {
        const QJsonObject w = object(at("workpiece"), f("workpiece"));
        onlyKnown(w, f("workpiece"), {"feature", "probeRadius"});
        if (w.contains(QStringLiteral("feature")))
            s.simulation->feature = text(w.value(QStringLiteral("feature")), QStringLiteral("workpiece.feature"));
        if (w.contains(QStringLiteral("probeRadius"))) {
            s.simulation->probeRadius = number(w.value(QStringLiteral("probeRadius")), QStringLiteral("workpiece.probeRadius"));
            // A radius of 0 or less fails.
            if (!(s.simulation->probeRadius > 0))
                fail(QStringLiteral("workpiece.probeRadius"), QStringLiteral("expected a radius above 0"));
        }
    }
    if (has("noise")) {
        const QJsonObject n = object(at("noise"), f("noise"));
        onlyKnown(n, f("noise"), {"seed", "form", "probing"});
        // The seed is capped at 2^52, where a JSON number, read as a double, still holds every
        // whole number exactly.
        if (n.contains(QStringLiteral("seed")))
            s.simulation->seed = uint64_t(integer(n.value(QStringLiteral("seed")), QStringLiteral("noise.seed"), 0,
                                                  int64_t(1) << 52));
        // Absent amounts stay 0; a negative amount fails.
        const auto micrometres = [&](const char *k, double &out) {
            const QString key = QString::fromLatin1(k);
            if (!n.contains(key))
                return;
            out = number(n.value(key), QStringLiteral("noise.") + key);
            if (out < 0)
                fail(QStringLiteral("noise.") + key, QStringLiteral("expected micrometres, 0 or more"));
        };
        micrometres("form", s.simulation->formMicrometres);
        micrometres("probing", s.simulation->probingMicrometres);
    }
    // Each key is a member name and each value an error object; they are kept in iteration order.
    if (has("memberErrors")) {
        const QJsonObject m = object(at("memberErrors"), f("memberErrors"));
        for (auto it = m.begin(); it != m.end(); ++it)
            s.memberErrors.emplace_back(it.key(), error(it.value(), member(f("memberErrors"), it.key())));
    }
    if (has("library")) {
        const QJsonObject l = object(at("library"), f("library"));
        onlyKnown(l, f("library"), {"makeCommandList", "refuseRecords"});
        if (l.contains(QStringLiteral("refuseRecords"))) {
            const QString rf = QStringLiteral("library.refuseRecords");
            const QJsonArray list = array(l.value(QStringLiteral("refuseRecords")), rf);
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QString ef = element(rf, i);
                const QJsonObject m = object(list[i], ef);
                onlyKnown(m, ef, {"text", "pattern"});
                // Both "text" and "pattern", or neither, fail; a pattern is compiled only to
                // validate it.
                if (m.contains(QStringLiteral("text")) == m.contains(QStringLiteral("pattern")))
                    fail(ef, QStringLiteral("expected exactly one of \"text\" and \"pattern\""));
                Scenario::RecordMatch match;
                if (m.contains(QStringLiteral("text"))) {
                    match.text = text(m.value(QStringLiteral("text")), member(ef, QStringLiteral("text")));
                } else {
                    match.pattern = text(m.value(QStringLiteral("pattern")), member(ef, QStringLiteral("pattern")));
                    const QRegularExpression re(match.pattern);
                    if (!re.isValid())
                        fail(member(ef, QStringLiteral("pattern")),
                             QStringLiteral("not a valid regular expression: ") + re.errorString());
                }
                s.refuseRecords.push_back(match);
            }
        }
        if (l.contains(QStringLiteral("makeCommandList")))
            s.makeCommandList = int16_t(integer(l.value(QStringLiteral("makeCommandList")),
                                                QStringLiteral("library.makeCommandList"), -32768, 32767));
    }
    if (has("operator")) {
        const QJsonArray rules = array(at("operator"), f("operator"));
        for (qsizetype i = 0; i < rules.size(); ++i) {
            const QString field = element(f("operator"), i);
            const QJsonObject r = object(rules[i], field);
            onlyKnown(r, field, {"when", "do"});
            // "when" is required and "do" is optional.
            if (!r.contains(QStringLiteral("when")))
                fail(member(field, QStringLiteral("when")), QStringLiteral("missing"));
            Scenario::OperatorRule rule;
            rule.when = trigger(r.value(QStringLiteral("when")), member(field, QStringLiteral("when")));
            if (r.contains(QStringLiteral("do"))) {
                const QString df = member(field, QStringLiteral("do"));
                const QJsonArray actions = array(r.value(QStringLiteral("do")), df);
                for (qsizetype j = 0; j < actions.size(); ++j)
                    rule.actions.push_back(action(actions[j], element(df, j)));
            }
            // {"when": {"page": 2}} alone fails, while a message trigger with an answer needs no
            // actions.
            if (rule.actions.empty() && !rule.when.answer)
                fail(field, QStringLiteral("does nothing: give \"do\" actions or a message \"answer\""));
            s.operatorRules.push_back(std::move(rule));
        }
    }
    // The limit runs from 1 ms to 86,400,000 ms; without it the default of 10000 stays.
    if (has("timeLimitMs"))
        s.timeLimitMs = integer(at("timeLimitMs"), f("timeLimitMs"), 1, int64_t(24) * 3600 * 1000);
    return s;
}

Scenario ScenarioFile::load(const QString &path)
{
    QFile file(path);
    // An unreadable file fails with an empty field, so the message is just the path and the
    // reason.
    if (!file.open(QIODevice::ReadOnly))
        throw ScenarioError(QString(), QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    Scenario s = parse(file.readAll());
    // The .reg files a scenario names are found beside it, wherever the runner is started.
    const QDir base = QFileInfo(path).absoluteDir();
    // Relative names are resolved against the scenario's directory; QDir returns an already
    // absolute name unchanged.
    for (QString &name : s.registryFiles)
        name = base.absoluteFilePath(name);
    return s;
}

} // namespace quorvane
