/*
 * Holds one tolerance scheme in memory. Load fills the name, the three precision tolerances, the
 * angular tolerance and one level text per feature key from a registry key. SetCurrentFeature
 * turns the agent's feature type into a key, and GetCurrentTolerance follows key to level to
 * tolerance. GetNominalGuess hands that tolerance and TolRange to the shared nominal guess. Levels
 * exist only after Load, so a scheme must be loaded and a current feature chosen before a
 * tolerance or guess is asked for; otherwise the call raises.
 */
#include "results/TolScheme.h"

#include "automation/AutomationError.h"
#include "automation/Bind.h"
#include "platform/RegEntry.h"
#include "results/NominalGuess.h"

#include <charconv>
#include <string>

namespace quorvane {

namespace {

// A tolerance as a scheme stores it: the longest leading plain decimal number (a sign, digits,
// one "." as the point), blanks anywhere skipped, so " 0 . 0 5 mm" is 0.05. Exponents and "&H"
// prefixes are not numbers here: schemes are typed by hand, and "1e3" is a slip, not a
// thousand. 0 when there is no number, or one no Double holds, so a bad text never stops a load.
double leadingDecimal(QStringView text)
{
    // The text is copied into a narrow buffer one character at a time, which is sound because only
    // ASCII signs, digits and "." are ever appended. Example: "-1.2.3" gives "-1.2" and stops at
    // the second point.
    std::string number;
    bool digits = false;
    bool point = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\r' || u == u'\n')
            continue;
        // A sign counts only before anything else: "5-3" reads 5, and "+-3" stops at the "-" with
        // no digits and gives 0.
        if ((u == u'-' || u == u'+') && number.empty())
            number += char(u);
        else if (u >= u'0' && u <= u'9')
            number += char(u), digits = true;
        else if (u == u'.' && !point)
            number += '.', point = true;
        else
            break;
    }
    // Having digits also means the buffer is not empty, so front() below is valid.
    if (!digits)
        return 0;
    // std::from_chars takes a leading "-" but not "+", so a "+" is stepped over. A number too
    // large for a double, such as a 1 followed by 400 zeros, is an error and gives 0.
    const char *first = number.data() + (number.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
    return error == std::errc() ? value : 0;
}

} // namespace

const std::vector<QString> &TolScheme::FeatureKeys()
{
    // Order matters: Load reads levels in this order, and FeatureLevel searches them in it.
    static const std::vector<QString> keys = {
        QStringLiteral("Point"),    QStringLiteral("Line"),     QStringLiteral("Plane"),
        QStringLiteral("Circle"),   QStringLiteral("Ellipse"),  QStringLiteral("Cylinder"),
        QStringLiteral("Sphere"),   QStringLiteral("Cone"),     QStringLiteral("Width"),
        QStringLiteral("StepPlane"), QStringLiteral("StepCylinder"), QStringLiteral("BoltCircle"),
    };
    return keys;
}

QString TolScheme::CurrentSchemeKey() { return QStringLiteral("Orlenda\\TolSchemes") + QStringLiteral("\\Current"); }

// Always succeeds, and leaves the levels and tolerances untouched.
bool TolScheme::Initialize()
{
    m_name.clear();
    m_currentFeature.clear();
    m_tolRange = 1.0f;
    return true;
}

void TolScheme::SetCurrentFeature(int16_t featureType)
{
    const char16_t *key = u"Point"; // the point types 1 and 10, and every unknown type
    // Several types share a key: 3 and 9 are Plane, 7 and 14 are Line.
    switch (featureType) {
    case 2: key = u"Circle"; break;
    case 3:
    case 9: key = u"Plane"; break;
    case 4: key = u"Cone"; break;
    case 5: key = u"Cylinder"; break;
    case 6: key = u"Ellipse"; break;
    case 7:
    case 14: key = u"Line"; break;
    case 8: key = u"StepPlane"; break;
    case 11: key = u"Sphere"; break;
    case 12: key = u"StepCylinder"; break;
    case 13: key = u"Width"; break;
    case 15: key = u"BoltCircle"; break;
    default: break;
    }
    m_currentFeature = QString::fromUtf16(key);
}

// Linear, case-insensitive search, so "circle" finds the "Circle" level. The pointer stays valid
// until Load next changes the levels.
const QString *TolScheme::FeatureLevel(const QString &key) const
{
    for (const auto &[k, level] : m_featureLevels)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return &level;
    return nullptr;
}

// Reuses the const search and casts the result back to non-const, which holds because this object
// is non-const here.
QString *TolScheme::findLevel(const QString &key)
{
    return const_cast<QString *>(std::as_const(*this).FeatureLevel(key));
}

void TolScheme::raiseNotHeld() const
{
    // What a keyed collection raises for a key it does not hold.
    AutomationError::raise(errors::InvalidCall, errorSource());
}

void TolScheme::SetFeatureLevel(const QString &key, const QString &level)
{
    QString *held = findLevel(key);
    if (!held)
        raiseNotHeld();
    // The check is exact: " 2" or "02" is not valid and is stored as "1".
    const bool valid = level == u"1" || level == u"2" || level == u"3";
    *held = valid ? level : QStringLiteral("1");
}

double TolScheme::GetCurrentTolerance() const
{
    const QString *level = FeatureLevel(m_currentFeature);
    if (!level)
        raiseNotHeld();
    // Example: current feature "Circle" at level "2" gives the mid tolerance. A level such as "4",
    // which Load can store as read, gives 0.
    if (*level == u"1")
        return m_low;
    if (*level == u"2")
        return m_mid;
    if (*level == u"3")
        return m_high;
    return 0;
}

void TolScheme::SetTolerances(double low, double mid, double high, double angle)
{
    m_low = low;
    m_mid = mid;
    m_high = high;
    m_angle = angle;
}

double TolScheme::GetNominalGuess(double actual) const
{
    // TolRange is widened from float for the call. An unheld current feature raises before any
    // guess is made.
    return GuessNominalWithin(actual, GetCurrentTolerance(), double(m_tolRange));
}

void TolScheme::Load(const QString &key)
{
    // Levels are cleared before the key test, so a missing key leaves no levels and later
    // tolerance calls raise.
    m_featureLevels.clear();
    RegEntry entry;
    if (!entry.TestKey(key))
        return;
    entry.OpenKey(key);
    // Tolerances are decimal text with "." whatever the locale.
    m_name = entry.GetString(QStringLiteral("Name"));
    // Each value goes through leadingDecimal, so unreadable text becomes 0 instead of failing the
    // load.
    m_low = leadingDecimal(entry.GetString(QStringLiteral(".x")));
    m_mid = leadingDecimal(entry.GetString(QStringLiteral(".xx")));
    m_high = leadingDecimal(entry.GetString(QStringLiteral(".xxx")));
    m_angle = leadingDecimal(entry.GetString(QStringLiteral("Angle")));
    // Each level is kept as the raw text read, without the check SetFeatureLevel applies.
    for (const QString &feature : FeatureKeys())
        m_featureLevels.emplace_back(feature, entry.GetString(feature));
}

const DispatchTable<TolScheme> &TolScheme::dispatchTable()
{
    using T = TolScheme;
    // Built once on first use; TolRange is bound with its float getter and setter.
    static const DispatchTable<T> table(QStringLiteral("_TolScheme"), {
        Bind::method("Initialize", &T::Initialize),
        Bind::method("SetCurrentFeature", &T::SetCurrentFeature, {"nType"}),
        Bind::method("SetFeatureLevel", &T::SetFeatureLevel, {"sKey", "sValue"}),
        Bind::method("GetCurrentTolerance", &T::GetCurrentTolerance),
        Bind::method("SetTolerances", &T::SetTolerances, {"nLow", "nMid", "nHigh", "nAngle"}),
        Bind::method("GetNominalGuess", &T::GetNominalGuess, {"dActual"}),
        Bind::method("Load", &T::Load, {"sKey"}),
        Bind::property("Name", &T::Name, &T::SetName, "sName"),
        Bind::property("LowTolerance", &T::LowTolerance, &T::SetLowTolerance, "dValue"),
        Bind::property("MidTolerance", &T::MidTolerance, &T::SetMidTolerance, "dValue"),
        Bind::property("HighTolerance", &T::HighTolerance, &T::SetHighTolerance, "dValue"),
        Bind::property("AngleTolerance", &T::AngleTolerance, &T::SetAngleTolerance, "dValue"),
        Bind::property("TolRange", &T::TolRange, &T::SetTolRange, "fValue"),
    });
    return table;
}

} // namespace quorvane
