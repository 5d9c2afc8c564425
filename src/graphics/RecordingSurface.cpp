/*
 * Implements the logging surface: every bound member first appends a RecordedCall to the log and
 * only then returns or stores a value, so a call set to fail is still logged before it throws. The
 * device context is made on the first read of "hdc" and reaches the log through its pointer back
 * to this surface. The destructor cuts that pointer, so a context that callers still hold stops
 * reaching a surface that is gone.
 */
#include "graphics/RecordingSurface.h"

#include "automation/Bind.h"
#include "graphics/RecordingDeviceContext.h"

namespace quorvane {

RecordingSurface::RecordingSurface(float width, float height, float left, float top)
    : m_left(left), m_top(top), m_width(width), m_height(height)
{
}

RecordingSurface::~RecordingSurface()
{
    if (m_hdc)
        m_hdc->detach();
}

const DispatchTable<RecordingSurface> &RecordingSurface::dispatchTable()
{
    using T = RecordingSurface;
    using K = InvokeKind;
    // A property that records its reads and writes and otherwise holds what was last written.
    const auto property = [](const char *name, auto T::*field) {
        using V = std::remove_cvref_t<decltype(std::declval<T &>().*field)>;
        // The get records before returning the field, so a failing read throws before any value
        // comes back; the put records the incoming value before assigning it, so a failing put
        // leaves the field unchanged.
        return MemberEntries<T>{
            Bind::get(name, [name, field](T &s) -> V {
                s.record({}, QString::fromLatin1(name), K::PropertyGet, {});
                return s.*field;
            }),
            Bind::put(name, [name, field](T &s, V value) {
                s.record({}, QString::fromLatin1(name), K::PropertyPut, {value});
                s.*field = value;
            }, {"value"})};
    };
    // A size or position, set from C++ only.
    const auto read = [](const char *name, float T::*field) {
        // Only a get is bound here, so callers of the table cannot assign these; the constructor
        // and setGeometry set them.
        return Bind::get(name, [name, field](T &s) {
            s.record({}, QString::fromLatin1(name), K::PropertyGet, {});
            return s.*field;
        });
    };
    static const DispatchTable<T> table(QStringLiteral("RecordingSurface"), {
        property("DrawStyle", &T::m_drawStyle),
        property("DrawWidth", &T::m_drawWidth),
        property("ForeColor", &T::m_foreColor),
        property("FillStyle", &T::m_fillStyle),
        property("FillColor", &T::m_fillColor),
        read("Height", &T::m_height),
        read("Width", &T::m_width),
        read("Left", &T::m_left),
        read("Top", &T::m_top),
        Bind::get("hdc", [](T &s) {
            // The context is created once and reused, so every read of hdc returns the same
            // object; it is created before the read is logged, so it exists even if that read then
            // fails.
            if (!s.m_hdc)
                s.m_hdc = std::make_shared<RecordingDeviceContext>(s);
            s.record({}, QStringLiteral("hdc"), K::PropertyGet, {});
            return s.m_hdc;
        }),
        Bind::method("Cls", [](T &s) { s.record({}, QStringLiteral("Cls"), K::Method, {}); }),
        Bind::method("Line", [](T &s, int16_t flags, float x1, float y1, float x2, float y2, int32_t color) {
            s.record({}, QStringLiteral("Line"), K::Method, {flags, x1, y1, x2, y2, color});
        }, {"flags", "x1", "y1", "x2", "y2", "color"}),
        Bind::method("Circle", [](T &s, int16_t flags, float x, float y, float radius, int32_t color, float start,
                                  float end, float aspect) {
            s.record({}, QStringLiteral("Circle"), K::Method, {flags, x, y, radius, color, start, end, aspect});
        }, {"flags", "x", "y", "radius", "color", "start", "end", "aspect"}),
    });
    return table;
}

void RecordingSurface::record(QString object, QString member, InvokeKind kind, std::vector<Variant> args)
{
    RecordedCall call{std::move(object), std::move(member), kind, std::move(args)};
    // The full name is built before the call is moved into the log, because the moved-from call
    // can no longer be read; a device-context call gives a name such as "hdc.Arc", the form failOn
    // expects.
    const QString fullName = call.object.isEmpty() ? call.member : call.object + QLatin1Char('.') + call.member;
    m_log->push_back(std::move(call));
    // A fail number of zero means no failure is set; the name comparison ignores case, so
    // failOn("line", 5) also catches Line.
    if (m_failNumber != 0 && fullName.compare(m_failMember, Qt::CaseInsensitive) == 0)
        throw AutomationError(m_failNumber, errorSource(), QStringLiteral("%1 failed").arg(fullName));
}

QStringList RecordingSurface::log() const
{
    QStringList list;
    for (const RecordedCall &c : *m_log)
        list << c.text();
    return list;
}

QStringList RecordingSurface::drawing() const
{
    QStringList list;
    // Property reads are left out but puts and methods stay, so the list shows both what was drawn
    // and which pen settings were written.
    for (const RecordedCall &c : *m_log)
        if (!c.isGet())
            list << c.text();
    return list;
}

void RecordingSurface::failOn(const QString &member, int32_t number)
{
    // Each call replaces the previous setting, so only one member can fail at a time, and a number
    // of 0 turns failing off.
    m_failMember = member;
    m_failNumber = number;
}

void RecordingSurface::setGeometry(float left, float top, float width, float height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

} // namespace quorvane
