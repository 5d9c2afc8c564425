#include "graphics/RecordingSurface.h"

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
#define QV_PROPERTY(Name, field, Type, Conv)                                                              \
    Members::get(#Name, VarType::Type,                                                                     \
                 [](T &s, Args &a) -> Variant { return s.record({}, #Name, K::PropertyGet, a, s.field); }),  \
        Members::put(#Name, {"value", VarType::Type}, [](T &s, Args &a) -> Variant {                       \
            s.record({}, #Name, K::PropertyPut, a);                                                         \
            s.field = a[0].Conv();                                                                          \
            return {};                                                                                      \
        })
#define QV_READ(Name, field)                                                                              \
    Members::get(#Name, VarType::Single,                                                                   \
                 [](T &s, Args &a) -> Variant { return s.record({}, #Name, K::PropertyGet, a, s.field); })
    static const DispatchTable<T> table(QStringLiteral("RecordingSurface"), {
        QV_PROPERTY(DrawStyle, m_drawStyle, Int16, toInt16),
        QV_PROPERTY(DrawWidth, m_drawWidth, Int16, toInt16),
        QV_PROPERTY(ForeColor, m_foreColor, Int32, toInt32),
        QV_PROPERTY(FillStyle, m_fillStyle, Int16, toInt16),
        QV_PROPERTY(FillColor, m_fillColor, Int32, toInt32),
        QV_READ(Height, m_height),
        QV_READ(Width, m_width),
        QV_READ(Left, m_left),
        QV_READ(Top, m_top),
        Members::get("hdc", VarType::Object, [](T &s, Args &a) -> Variant {
            if (!s.m_hdc)
                s.m_hdc = std::make_shared<RecordingDeviceContext>(s);
            return s.record({}, "hdc", K::PropertyGet, a, Variant(s.m_hdc));
        }),
        Members::method("Cls", {}, VarType::Empty,
                        [](T &s, Args &a) -> Variant { return s.record({}, "Cls", K::Method, a); }),
        Members::method("Line",
                        {{"flags", VarType::Int16}, {"x1", VarType::Single}, {"y1", VarType::Single},
                         {"x2", VarType::Single}, {"y2", VarType::Single}, {"color", VarType::Int32}},
                        VarType::Empty,
                        [](T &s, Args &a) -> Variant { return s.record({}, "Line", K::Method, a); }),
        Members::method("Circle",
                        {{"flags", VarType::Int16}, {"x", VarType::Single}, {"y", VarType::Single},
                         {"radius", VarType::Single}, {"color", VarType::Int32}, {"start", VarType::Single},
                         {"end", VarType::Single}, {"aspect", VarType::Single}},
                        VarType::Empty,
                        [](T &s, Args &a) -> Variant { return s.record({}, "Circle", K::Method, a); }),
    });
#undef QV_PROPERTY
#undef QV_READ
    return table;
}

Variant RecordingSurface::record(QString object, QString member, InvokeKind kind, const Args &args, Variant result)
{
    RecordedCall call{std::move(object), std::move(member), kind, {}};
    for (std::size_t i = 0; i < args.size(); ++i)
        call.args.push_back(args[i]);
    const QString fullName = call.object.isEmpty() ? call.member : call.object + QLatin1Char('.') + call.member;
    m_log->push_back(std::move(call));
    if (m_failNumber != 0 && fullName.compare(m_failMember, Qt::CaseInsensitive) == 0)
        throw AutomationError(m_failNumber, errorSource(), QStringLiteral("%1 failed").arg(fullName));
    return result;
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
    for (const RecordedCall &c : *m_log)
        if (!c.isGet())
            list << c.text();
    return list;
}

void RecordingSurface::failOn(const QString &member, int32_t number)
{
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
