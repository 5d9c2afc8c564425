/*
 * Turns point text into a 3×N PointSet and a fit Result into JSON text. readPoints reads the
 * stream line by line, splits each line into fields, reads each field through number, and accepts
 * a lone count only on the first non-blank line, checking it against the points once the stream
 * ends. Every error carries the 1-based line and shows the field it rejects in escaped form.
 * toJson writes keys in a fixed order, adding only the keys of the result's shape, with each
 * number in NumberFormat's shortest form.
 */
#include "simhost/FitText.h"

#include "automation/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace quorvane::fit {

namespace {

// Splits on runs of spaces and tabs only; leading, trailing and repeated separators give no empty
// fields, so "  1\t 2 " yields {"1", "2"}. The views point into line, which must outlive them.
std::vector<std::string_view> fields(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// At most 40 bytes of the text, every byte that is not printable ASCII as \xNN: the text may
// be any bytes of a binary file, which must not reach the terminal as they are.
std::string quoted(std::string_view text)
{
    constexpr std::size_t Longest = 40;
    static constexpr char Hex[] = "0123456789abcdef";
    std::string s;
    for (const char c : text.substr(0, Longest)) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped too, so a literal "\x41" in the file cannot be mistaken for an
        // escape the function made.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            s += c;
        } else {
            s += "\\x";
            s += Hex[byte >> 4];
            s += Hex[byte & 0xf];
        }
    }
    if (text.size() > Longest)
        s += "...";
    return "'" + s + "'";
}

// A leading '+' is stripped before NumberFormat::read sees the rest; a lone "+" and a second sign,
// as in "+-3", are rejected as not a number. Any non-finite value that read returns is rejected as
// well.
double number(std::string_view text, int line)
{
    std::string_view digits = text;
    const bool plus = !digits.empty() && digits.front() == '+';
    if (plus)
        digits.remove_prefix(1);
    NumberFormat::ReadError error = NumberFormat::ReadError::None;
    const std::optional<double> value = NumberFormat::read(digits, &error);
    if (digits.empty() || (plus && digits.front() == '-') || error == NumberFormat::ReadError::NotANumber)
        throw PointTextError(line, quoted(text) + " is not a number");
    if (error == NumberFormat::ReadError::OutOfRange)
        throw PointTextError(line, quoted(text) + " is out of range");
    if (!std::isfinite(*value))
        throw PointTextError(line, quoted(text) + " is not a finite number");
    return *value;
}

// Accepts plain decimal digits only, at most 12, so the value stays below 10^12 and fits long
// long; a sign, point or exponent makes the field no count. count is written only when true is
// returned.
bool isCount(std::string_view text, long long &count)
{
    if (text.empty() || text.size() > 12)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    count = 0;
    std::from_chars(text.data(), text.data() + text.size(), count);
    return true;
}

void appendNumber(std::string &out, double v)
{
    // -0.0 compares equal to 0, so the assignment replaces it with +0.
    if (v == 0)
        v = 0; // no "-0"
    out += NumberFormat::shortest(v);
}

void appendVector(std::string &out, const Eigen::Ref<const Eigen::VectorXd> &v)
{
    out += '[';
    for (Eigen::Index i = 0; i < v.size(); ++i) {
        if (i > 0)
            out += ", ";
        appendNumber(out, v(i));
    }
    out += ']';
}

} // namespace

// A line of 0 or less leaves the message without the "line N: " prefix.
PointTextError::PointTextError(int line, const std::string &message)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message)
    , m_line(line)
{
}

// announced stays -1 unless the first non-blank line holds one field; first is cleared by the
// first non-blank line of any kind, so a lone field on a later line fails the three-field check.
PointSet readPoints(std::istream &in)
{
    std::vector<Eigen::Vector3d> points;
    std::string text;
    int lineNumber = 0;
    int countLine = 0;
    long long announced = -1;
    bool first = true;
    while (std::getline(in, text)) {
        ++lineNumber;
        std::string_view line(text);
        // Drops a trailing CR so files with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<std::string_view> f = fields(line);
        if (f.empty())
            continue;
        if (first && f.size() == 1) {
            first = false;
            if (!isCount(f[0], announced)) {
                throw PointTextError(lineNumber,
                    "expected x y z, or the number of points on the first line; found " + quoted(f[0]));
            }
            countLine = lineNumber;
            continue;
        }
        first = false;
        if (f.size() != 3) {
            // Name a field that is no number first: it is the likelier mistake.
            for (std::string_view field : f)
                number(field, lineNumber);
            throw PointTextError(lineNumber,
                "expected 3 numbers (x y z), found " + std::to_string(f.size()));
        }
        points.emplace_back(number(f[0], lineNumber), number(f[1], lineNumber), number(f[2], lineNumber));
    }
    // bad() rather than fail(): getline sets failbit at the normal end of the stream, so only a
    // real read error throws here, reported against the file as a whole.
    if (in.bad())
        throw PointTextError(0, "the points could not be read");
    // Checked once all lines are read and reported on the count's line: "3" followed by two points
    // gives "announces 3 points, but 2 follow".
    if (announced >= 0 && static_cast<std::size_t>(announced) != points.size()) {
        throw PointTextError(countLine, "announces " + std::to_string(announced) + (announced == 1 ? " point" : " points") + ", but "
                + std::to_string(points.size()) + (points.size() == 1 ? " follows" : " follow"));
    }
    // The points are gathered in a vector first because their number is known only at the end;
    // each becomes one column.
    PointSet set(3, static_cast<Eigen::Index>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        set.col(static_cast<Eigen::Index>(i)) = points[i];
    return set;
}

std::string toJson(const Result &r)
{
    std::string out = "{\n  \"type\": \"";
    out += shapeName(r.shape);
    out += '"';
    // The opening key has no leading comma; key writes ",\n  \"name\": " for each later one, so
    // the object stays valid whatever keys the shape adds.
    auto key = [&out](const char *name) {
        out += ",\n  \"";
        out += name;
        out += "\": ";
    };
    if (r.plane != WorkPlane::Space) {
        key("plane");
        out += '"';
        out += workPlaneName(r.plane);
        out += '"';
    }
    key("point");
    appendVector(out, r.point);
    key("direction");
    appendVector(out, r.direction);
    // Line and Plane carry no size: point and direction alone describe them.
    switch (r.shape) {
    case Shape::Circle:
    case Shape::Sphere:
    case Shape::Cylinder:
        key("diameter");
        appendNumber(out, r.diameter);
        break;
    case Shape::Ellipse:
        key("diameters");
        appendVector(out, r.diameters);
        key("majorAxis");
        appendVector(out, r.majorAxis);
        break;
    case Shape::Cone:
        key("apex");
        appendVector(out, r.apex);
        key("apexAngle");
        appendNumber(out, r.apexAngle);
        break;
    case Shape::Line:
    case Shape::Plane:
        break;
    }
    key("form");
    appendNumber(out, r.form);
    key("rms");
    appendNumber(out, r.rms);
    key("iterations");
    out += std::to_string(r.iterations);
    out += "\n}\n";
    return out;
}

} // namespace quorvane::fit
