#include "simhost/CommandInterpreter.h"

#include <cmath>
#include <utility>

namespace quorvane::sim {

namespace {

using Eigen::Vector3d;

// The status a touch query answers when the operator asked to delete the last point.
constexpr int32_t DeleteRequested = -91;
// Data rows that hold lengths (the rest are angles, directions and counts).
constexpr int LengthRows[] = {0, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 17};

bool isLengthRow(int row)
{
    for (int r : LengthRows)
        if (r == row)
            return true;
    return false;
}

// The machine resolves 0.1 um. The fits compute far finer than that, and their last bits are
// noise ("6.00000000000001", "-1.5e-16"), which the agent would otherwise take for measured
// values and write into the part program. Directions are length ratios: 0.1 um across a metre
// of travel; angles in degrees to the same order.
// Resolutions as steps per unit: dividing by a whole number of steps gives the double nearest
// the decimal ("16.9047", not "16.904700000000002").
constexpr double LengthSteps = 1e4; // per mm
constexpr double DirectionSteps = 1e7;
constexpr double AngleSteps = 1e5; // per degree

double toResolution(double value, double steps)
{
    // + 0.0: a value that rounds to zero from below is zero, not -0.
    return std::nearbyint(value * steps) / steps + 0.0;
}

double rowSteps(int row)
{
    if (row == 1 || row == 7)
        return AngleSteps;
    if (row >= 14 && row <= 16)
        return DirectionSteps;
    return LengthSteps;
}

// The host's name for the kind of feature a code stands for, shown until the agent names it.
QString kindOf(int16_t code)
{
    static const std::pair<int, const char *> FirstCodes[] = {
        {1, "Point"},   {2, "Plane"},    {3, "Line"},     {4, "Circle"},    {7, "Sphere"},     {10, "Cylinder"},
        {13, "Cone"},   {16, "Ellipse"}, {19, "Distance"}, {20, "Width"},   {23, "Rectangle"}, {24, ""},
    };
    const char *name = "";
    for (const auto &[first, kind] : FirstCodes)
        if (code >= first)
            name = kind;
    return *name ? QString::fromLatin1(name) : QStringLiteral("Feature");
}

// "+x" ... "-z" as a direction; nullopt for anything else.
std::optional<Vector3d> axisOf(const QString &token)
{
    const QString t = token.trimmed().toUpper();
    if (t.size() != 2 || (t[0] != u'+' && t[0] != u'-'))
        return std::nullopt;
    const int i = t[1] == u'X' ? 0 : t[1] == u'Y' ? 1 : t[1] == u'Z' ? 2 : -1;
    if (i < 0)
        return std::nullopt;
    Vector3d d = Vector3d::Zero();
    d[i] = t[0] == u'+' ? 1 : -1;
    return d;
}

// A point's side: "npr" in a field is a surface whose normal points along that axis, "pr" one
// whose normal points against it ("0,0,npr": touched from above).
std::optional<Vector3d> pointSideOf(const QString &token)
{
    const QStringList fields = token.trimmed().toUpper().split(u',');
    if (fields.size() != 3)
        return std::nullopt;
    for (int i = 0; i < 3; ++i) {
        Vector3d d = Vector3d::Zero();
        if (fields[i].trimmed() == u"NPR")
            d[i] = 1;
        else if (fields[i].trimmed() == u"PR")
            d[i] = -1;
        else
            continue;
        return d;
    }
    return std::nullopt;
}

const std::pair<const char *, int> RowMnemonics[] = {
    {"R", 0},  {"A", 1},   {"A'", 1},  {"X", 2},   {"Y", 3},   {"Z", 4},  {"DI", 5}, {"RD", 6}, {"AN", 7}, {"AN'", 7},
    {"DS", 8}, {"PS", 9},  {"TP", 9},  {"PE", 10}, {"PA", 11}, {"RO", 12}, {"FM", 13}, {"I", 14}, {"J", 15}, {"K", 16},
    {"MR", 17},
};

int rowOf(const QString &mnemonic)
{
    for (const auto &[m, row] : RowMnemonics)
        if (mnemonic == QLatin1String(m))
            return row;
    return -1;
}

} // namespace

CommandInterpreter::CommandInterpreter(SimulatedMachine &machine, CoreDataState &core)
    : m_machine(machine), m_core(core)
{
}

double CommandInterpreter::length(double mm) const
{
    return toResolution(mm, LengthSteps) * unit();
}

void CommandInterpreter::fail(const QString &text, const QString &why, int32_t status)
{
    m_core.status = status;
    m_log << QStringLiteral("%1: %2").arg(text, why);
}

fit::WorkPlane CommandInterpreter::workPlane(bool automatic) const
{
    if (automatic)
        return fit::WorkPlane::Space;
    switch (m_core.plane) {
    case 2: return fit::WorkPlane::XY;
    case 3: return fit::WorkPlane::YZ;
    case 4: return fit::WorkPlane::ZX;
    default: return fit::WorkPlane::Space;
    }
}

Compensation CommandInterpreter::fromMode() const
{
    Compensation c;
    switch (m_mode) {
    case Mode::Automatic: c.kind = Compensation::Kind::Approach; break;
    case Mode::Off: c.kind = Compensation::Kind::None; break;
    case Mode::Internal:
    case Mode::External:
        c.kind = Compensation::Kind::Side;
        c.internal = m_mode == Mode::Internal;
        break;
    }
    return c;
}

void CommandInterpreter::execute(const QString &raw)
{
    const QString text = raw.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QString mnemonic = (blank < 0 ? text : text.left(blank)).toUpper();
    const QString rest = blank < 0 ? QString() : text.mid(blank + 1);
    QStringList fields = rest.split(u',');
    for (QString &f : fields)
        f = f.trimmed();
    m_core.status = 0;

    if (mnemonic == u"CB") {
        // A new measurement: its touches start here, compensated automatically until told.
        m_buffer.clear();
        m_mode = Mode::Automatic;
    } else if (mnemonic == u"MN" || mnemonic == u"BZ") {
        // The measurement is under way / a teach step recorded nothing: nothing to do.
    } else if (mnemonic == u"QQ") {
        touchQuery(text);
    } else if (text == u"8&DV" || mnemonic == u"UM") {
        if (m_buffer.empty())
            fail(text, QStringLiteral("no touch to delete"));
        else
            m_buffer.pop_back();
    } else if (text == u"%&17=1") {
        // Closes the open touch query; the query itself ends without a touch.
    } else if (mnemonic == u"RV") {
        m_core.s7 = 1; // teach touches are qualified
    } else if (mnemonic == u"PB") {
        m_probed = m_machine.touch();
        m_core.s7 = 2;
    } else if (mnemonic == u"RE") {
        // The touch "PB" took becomes a point feature of its own, removed again with "PO D".
        if (!m_probed)
            return fail(text, QStringLiteral("no touch to read"));
        const FeatureBuilder builder(m_machine.probeRadius(), workPlane(false));
        push(builder.build(FeatureBuilder::Shape::Point, {*m_probed}, Compensation{}));
    } else if (mnemonic == u"BM") {
        if (!m_probed)
            return fail(text, QStringLiteral("no touch to buffer"));
        m_buffer.push_back(*m_probed);
        m_probed.reset();
    } else if (mnemonic == u"QP") {
        m_core.s8 = length(m_machine.position().x());
        m_core.s10 = length(m_machine.position().y());
        m_core.s11 = length(m_machine.position().z());
    } else if (mnemonic == u"QV") {
        // The side the touches were taken from: their mean approach direction.
        Vector3d d = Vector3d::Zero();
        for (const Touch &t : m_buffer)
            d += t.approach;
        if (d.norm() > 0)
            d.normalize();
        m_core.s7 = toResolution(d.x(), DirectionSteps);
        m_core.s8 = toResolution(d.y(), DirectionSteps);
        m_core.s10 = toResolution(d.z(), DirectionSteps);
    } else if (mnemonic == u"G$") {
        prompt(text);
    } else if (mnemonic == u"CM") {
        const QString side = rest.trimmed().toUpper();
        if (side == u"OFF")
            m_mode = Mode::Off;
        else if (side == u"INT")
            m_mode = Mode::Internal;
        else if (side == u"EXT")
            m_mode = Mode::External;
        else
            fail(text, QStringLiteral("unknown compensation side"));
    } else if (mnemonic == u"CP") {
        m_core.statusText = m_features.empty() ? QStringLiteral("OFF") : m_features.back().compensation;
        if (rest.trimmed().compare(u"P", Qt::CaseInsensitive) == 0 && !m_features.empty()
            && m_core.statusText != u"OFF")
            m_core.statusText = radialSide(m_features.back());
    } else if (mnemonic == u"PO") {
        if (m_features.empty())
            fail(text, QStringLiteral("no feature to remove"));
        else
            pop();
    } else if (text.compare(u"XY", Qt::CaseInsensitive) == 0) {
        m_core.plane = 2;
    } else if (text.compare(u"YZ", Qt::CaseInsensitive) == 0) {
        m_core.plane = 3;
    } else if (text.compare(u"ZX", Qt::CaseInsensitive) == 0) {
        m_core.plane = 4;
    } else if (mnemonic == u"RB" || mnemonic == u"B2" || mnemonic == u"BP" || mnemonic == u"BC" || mnemonic == u"BD"
               || mnemonic == u"BW" || mnemonic == u"BS" || mnemonic == u"BI" || mnemonic == u"BK"
               || mnemonic == u"SC" || mnemonic == u"OP" || mnemonic == u"MV") {
        build(mnemonic, fields, text);
    } else if (mnemonic == u"ST") {
        define(fields);
    } else if (mnemonic == u"XC") {
        // The two steps of a step cylinder lie on top of the stack; the other becomes current.
        if (m_features.size() < 2 || !m_features.back().step || !m_features[m_features.size() - 2].step)
            return fail(text, QStringLiteral("the current feature is not a step cylinder"));
        std::swap(m_features.back(), m_features[m_features.size() - 2]);
        load();
    } else if (mnemonic == u"DT") {
        bool ok = false;
        const int row = rest.toInt(&ok);
        if (!ok || !CoreDataState::inTable(row, 0))
            return fail(text, QStringLiteral("no data row %1").arg(rest));
        recomputeDeviation(row);
    } else if (mnemonic == u"DV") {
        bool okRow = false, okKind = false, okValue = false;
        const int row = fields.value(0).toInt(&okRow);
        const int kind = fields.value(1).toInt(&okKind);
        const double value = fields.value(2).toDouble(&okValue);
        if (fields.size() != 3 || !okRow || !okKind || !okValue || !CoreDataState::inTable(row, kind))
            return fail(text, QStringLiteral("expected row,kind,value"));
        setCell(row, kind, value);
    } else if (mnemonic == u"SF") {
        m_core.featureName = rest;
        if (!m_features.empty())
            m_features.back().name = rest;
    } else if (mnemonic == u"RP") {
        PrintedReport r;
        r.featureName = m_features.empty() ? QString() : m_features.back().name;
        r.code = m_core.featureCode;
        r.specification = rest;
        r.lines = printout(rest);
        m_reports.push_back(std::move(r));
    } else if (mnemonic == u"FM") {
        // "FM 0," + specification: the result display shows the current feature.
        const QString specification = rest.section(u',', 1);
        m_display = printout(specification);
        m_displayRows.clear();
        for (const QString &m : specification.section(u':', 1).split(u',', Qt::SkipEmptyParts))
            if (const int row = rowOf(m.trimmed()); row >= 0)
                m_displayRows.push_back(row);
    } else {
        fail(text, QStringLiteral("unknown command"));
    }
}

void CommandInterpreter::touchQuery(const QString &text)
{
    if (std::exchange(m_deleteRequested, false)) {
        m_core.status = DeleteRequested;
        return;
    }
    if (!m_core.online)
        return fail(text, QStringLiteral("the machine is offline"));
    const Touch t = m_machine.touch();
    m_buffer.push_back(t);
    m_core.s7 = length(t.centre.x());
    m_core.s8 = length(t.centre.y());
    m_core.s10 = length(t.centre.z());
}

void CommandInterpreter::prompt(const QString &text)
{
    QString answer;
    if (!m_promptAnswers.empty()) {
        answer = m_promptAnswers.front();
        m_promptAnswers.pop_front();
    } else {
        answer = text.contains(QStringLiteral("R=")) ? QStringLiteral("R") : QStringLiteral("P");
    }
    m_core.statusText = answer;
    m_log << QStringLiteral("%1: answered %2").arg(text, answer);
}

void CommandInterpreter::build(const QString &mnemonic, const QStringList &fields, const QString &text)
{
    using Shape = FeatureBuilder::Shape;
    const bool automaticPlane = fields.contains(QStringLiteral("AP"), Qt::CaseInsensitive);
    const FeatureBuilder builder(m_machine.probeRadius(), workPlane(automaticPlane));
    try {
        if (mnemonic == u"RB") {
            bool ok = false;
            const int count = fields.value(0).toInt(&ok);
            if (!ok || count < 1 || count > int(m_buffer.size()))
                return fail(text, QStringLiteral("%1 touches in the buffer").arg(m_buffer.size()), 2);
            Compensation c = fromMode();
            if (c.kind == Compensation::Kind::Side)
                c.kind = Compensation::Kind::Approach;
            buildPoint(count, c);
            return;
        }
        if (mnemonic == u"MV") {
            // The point just built, compensated toward the side the operator chose.
            const QString token = fields.join(u',').trimmed().toUpper();
            Compensation c;
            if (token == u"RNPR" || token == u"RPR") {
                c.kind = Compensation::Kind::Radial;
                c.outward = token == u"RNPR";
            } else if (const auto d = pointSideOf(token)) {
                c.kind = Compensation::Kind::Direction;
                c.direction = *d;
            } else {
                return fail(text, QStringLiteral("unknown point side"));
            }
            if (m_features.empty() || m_pointTouches < 1 || m_pointTouches > int(m_buffer.size()))
                return fail(text, QStringLiteral("no point to compensate"), 2);
            pop();
            buildPoint(m_pointTouches, c);
            return;
        }
        Shape shape = Shape::Circle;
        Compensation c = fromMode();
        std::optional<Vector3d> orientation;
        double shift = 0;
        if (mnemonic == u"B2" || mnemonic == u"BP") {
            shape = mnemonic == u"B2" ? Shape::Line : Shape::Plane;
            if (fields.size() == 2) {
                const auto d = axisOf(fields[1]);
                if (!d)
                    return fail(text, QStringLiteral("unknown side %1").arg(fields[1]));
                c.kind = Compensation::Kind::Direction;
                c.direction = *d;
            } else if (fields.size() == 4) {
                // A plane oriented toward a vector, not compensated.
                orientation = Vector3d(fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble());
                c.kind = Compensation::Kind::None;
            } else if (c.kind == Compensation::Kind::Side) {
                c.kind = Compensation::Kind::Approach;
            }
        } else if (mnemonic == u"OP") {
            // "OP INTERNAL," side + ",0," + offset + "," + offset2 + "," + direction: the plane
            // moved along its normal by both offsets (a step height and an allowance).
            if (fields.size() != 6)
                return fail(text, QStringLiteral("expected six fields"));
            shape = Shape::Plane;
            const auto d = axisOf(fields[5]);
            if (!d)
                return fail(text, QStringLiteral("unknown side %1").arg(fields[5]));
            if (fields[1].compare(u"off", Qt::CaseInsensitive) == 0) {
                c.kind = Compensation::Kind::None;
                orientation = *d;
            } else {
                c.kind = Compensation::Kind::Direction;
                c.direction = *d;
            }
            shift = (fields[3].toDouble() + fields[4].toDouble()) / unit();
        } else if (mnemonic == u"BC") {
            shape = Shape::Circle;
        } else if (mnemonic == u"BD") {
            shape = Shape::Ellipse;
        } else if (mnemonic == u"BW") {
            shape = Shape::Width;
        } else if (mnemonic == u"BS") {
            shape = Shape::Sphere;
        } else if (mnemonic == u"BI") {
            shape = Shape::Cylinder;
        } else if (mnemonic == u"BK") {
            shape = Shape::Cone;
        } else if (mnemonic == u"SC") {
            shape = Shape::StepCylinder;
        }
        BuiltFeature f = builder.build(shape, m_buffer, c, orientation);
        if (shift != 0) {
            const Vector3d n(f.values[BuiltFeature::I], f.values[BuiltFeature::J], f.values[BuiltFeature::K]);
            const Vector3d p = Vector3d(f.values[BuiltFeature::X], f.values[BuiltFeature::Y], f.values[BuiltFeature::Z])
                               + shift * n;
            f.values[BuiltFeature::X] = p.x();
            f.values[BuiltFeature::Y] = p.y();
            f.values[BuiltFeature::Z] = p.z();
        }
        push(std::move(f));
    } catch (const fit::Error &e) {
        fail(text, QString::fromStdString(e.what()), 2);
    }
}

void CommandInterpreter::buildPoint(int count, const Compensation &c)
{
    const std::vector<Touch> last(m_buffer.end() - count, m_buffer.end());
    const FeatureBuilder builder(m_machine.probeRadius(), workPlane(false));
    m_pointTouches = count;
    push(builder.build(FeatureBuilder::Shape::Point, last, c));
}

void CommandInterpreter::push(BuiltFeature feature)
{
    if (feature.second) {
        // A step cylinder: two features, the first step current (on top).
        BuiltFeature second = feature;
        second.values = *feature.second;
        second.second.reset();
        second.step = 2;
        feature.second.reset();
        feature.step = 1;
        m_features.push_back(std::move(second));
    }
    m_features.push_back(std::move(feature));
    load();
}

QString CommandInterpreter::radialSide(const BuiltFeature &f) const
{
    // A radial point's side: whether its surface faces away from the machine's axis.
    const fit::WorkPlane plane = workPlane(false);
    const Vector3d n = plane == fit::WorkPlane::YZ ? Vector3d::UnitX()
                       : plane == fit::WorkPlane::ZX ? Vector3d::UnitY()
                                                     : Vector3d::UnitZ();
    Vector3d p(f.values[BuiltFeature::X], f.values[BuiltFeature::Y], f.values[BuiltFeature::Z]);
    p -= p.dot(n) * n;
    const Vector3d d(f.values[BuiltFeature::I], f.values[BuiltFeature::J], f.values[BuiltFeature::K]);
    return d.dot(p) >= 0 ? QStringLiteral("RNPR") : QStringLiteral("RPR");
}

void CommandInterpreter::pop()
{
    m_features.pop_back();
    load();
}

void CommandInterpreter::load()
{
    // The data rows show the current feature: actual values, no nominals or tolerances yet.
    m_core.table.fill(0);
    if (m_features.empty())
        return;
    const BuiltFeature &f = m_features.back();
    const BuiltFeature::Values &v = f.values;
    for (int row = 0; row < BuiltFeature::Rows; ++row)
        setCell(row, 0, isLengthRow(row) ? length(v[std::size_t(row)]) : toResolution(v[std::size_t(row)], rowSteps(row)));
    m_core.featureCode = f.code;
}

void CommandInterpreter::define(const QStringList &fields)
{
    // A feature by its nominal definition: position, code and direction; it is its own actual.
    BuiltFeature f;
    f.code = int16_t(fields.size() > 3 ? fields[3].toInt() : 1);
    for (int i = 0; i < 3; ++i)
        f.values[std::size_t(BuiltFeature::X + i)] = fields.value(i).toDouble() / unit();
    if (fields.size() > 6 && !fields[4].isEmpty())
        for (int i = 0; i < 3; ++i)
            f.values[std::size_t(BuiltFeature::I + i)] = fields[4 + i].toDouble();
    f.compensation = QStringLiteral("OFF");
    push(std::move(f));
    for (int row = 0; row < BuiltFeature::Rows; ++row)
        setCell(row, 1, m_core.cell(row, 0));
}

void CommandInterpreter::recomputeDeviation(int row)
{
    if (row == 9) {
        // The true position: twice the distance of the actual centre from the nominal one in
        // the working plane.
        const int axes[3][2] = {{2, 3}, {3, 4}, {4, 2}};
        const int *a = axes[m_core.plane == 3 ? 1 : m_core.plane == 4 ? 2 : 0];
        const double d0 = m_core.cell(a[0], 0) - m_core.cell(a[0], 1);
        const double d1 = m_core.cell(a[1], 0) - m_core.cell(a[1], 1);
        setCell(9, 0, toResolution(2 * std::hypot(d0, d1), LengthSteps / unit()));
    }
    // Steps per the host's unit here: the values came from the agent in it.
    const double steps = rowSteps(row) / (isLengthRow(row) || row == 9 ? unit() : 1.0);
    const double actual = m_core.cell(row, 0), nominal = m_core.cell(row, 1);
    const double plus = m_core.cell(row, 2), minus = m_core.cell(row, 3);
    setCell(row, 4, toResolution(actual - nominal, steps));
    // Untoleranced rows (both tolerances 0) are never out of tolerance.
    double out = 0;
    if (plus != 0 || minus != 0) {
        const double upper = m_core.limitTolerancing ? plus : nominal + plus;
        const double lower = m_core.limitTolerancing ? minus : nominal - minus;
        if (actual > upper)
            out = actual - upper;
        else if (actual < lower)
            out = actual - lower;
    }
    setCell(row, 5, toResolution(out, steps));
}

QStringList CommandInterpreter::printout(const QString &specification) const
{
    const qsizetype colon = specification.indexOf(u':');
    const QString head = colon < 0 ? specification : specification.left(colon);
    const QString rows = colon < 0 ? QString() : specification.mid(colon + 1);
    QString columns;
    for (QChar c : head)
        if (QStringLiteral("ANPMDO").contains(c))
            columns += c;
    if (columns.isEmpty())
        columns = QStringLiteral("A");
    QStringList lines;
    // The current feature's name once the agent gave it one ("SF"), its kind until then.
    const QString name = m_features.empty() || m_features.back().name.isEmpty() ? kindOf(m_core.featureCode)
                                                                                 : m_features.back().name;
    QString title = QStringLiteral("%1 (code %2)").arg(name).arg(m_core.featureCode);
    lines << title;
    QString heading = QStringLiteral("%1").arg(QString(), -4);
    for (QChar c : columns)
        heading += QStringLiteral("%1").arg(QString(c), 14);
    lines << heading;
    for (const QString &m : rows.split(u',', Qt::SkipEmptyParts)) {
        const int row = rowOf(m.trimmed());
        if (row < 0)
            continue;
        const bool angle = row == 1 || row == 7;
        const int places = angle ? m_core.angularPlaces : row >= 14 && row <= 16 ? 6 : m_core.linearPlaces;
        QString line = QStringLiteral("%1").arg(m.trimmed(), -4);
        for (QChar c : columns) {
            const int kind = int(QStringLiteral("ANPMDO").indexOf(c));
            QString value = QString::number(m_core.cell(row, kind), 'f', places);
            // A value that shows as zero is shown unsigned: "-0.000000" says a sign nothing carries.
            if (value.startsWith(u'-') && value.count(u'0') + value.count(u'.') == value.size() - 1)
                value.remove(0, 1);
            line += QStringLiteral("%1").arg(value, 14);
        }
        lines << line;
    }
    return lines;
}

} // namespace quorvane::sim
