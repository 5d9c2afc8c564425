// quorvane-draw: renders a part graphic to a PNG the way the measure wizard drives it, or prints
// the member calls it makes on its drawing surface, so that host vendors can compare their own
// picture controls call by call.
#include "automation/AutomationError.h"
#include "graphics/PartGraphic.h"
#include "graphics/RasterSurface.h"
#include "graphics/RecordingSurface.h"
#include "platform/ScreenMetrics.h"
#include "platform/StandardOutput.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <algorithm>
#include <optional>

using namespace quorvane;

namespace {

// Ties a command-line name to its schematic code. galleryPoints is the point count a --gallery
// picture uses when --points is not given.
struct TypeName {
    const char *name;
    int16_t code;
    int16_t galleryPoints;
};
// The order of the entries here is the order in which --gallery writes its files.
constexpr TypeName typeNames[] = {
    {"point", schematic::Point, 1},           {"line", schematic::Line, 3},
    {"plane", schematic::Plane, 4},           {"circle", schematic::Circle, 4},
    {"ellipse", schematic::Ellipse, 5},       {"cylinder", schematic::Cylinder, 6},
    {"sphere", schematic::Sphere, 5},         {"cone", schematic::Cone, 6},
    {"width", schematic::Width, 4},           {"offsetplane", schematic::OffsetPlane, 3},
    {"stepcylinder", schematic::StepCylinder, 6}, {"circularplane", schematic::CircularPlane, 4},
    {"radialpoint", schematic::RadialPoint, 1},
};

std::optional<int16_t> parseType(const QString &text)
{
    bool ok = false;
    const int code = text.toInt(&ok);
    // A number is accepted only from 0 to 12. '13' or '-1' give no type rather than falling back
    // to a name lookup.
    if (ok)
        return code >= 0 && code <= 12 ? std::optional<int16_t>(int16_t(code)) : std::nullopt;
    // Names match case-insensitively, so 'Circle' and 'CIRCLE' find the same entry.
    for (const TypeName &t : typeNames)
        if (text.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.code;
    return std::nullopt;
}

std::optional<int32_t> parseColour(const QString &text)
{
    bool ok = false;
    // #RRGGBB becomes the 0xBBGGRR value the surface takes by swapping the outer bytes. For
    // example, #FF8000 reads as 0xFF8000 and becomes 0x0080FF.
    if (text.startsWith(QLatin1Char('#')) && text.size() == 7) {
        const uint rgb = text.mid(1).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return int32_t(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
    }
    // Any other text is read with C prefixes (0x hex, leading 0 octal, else decimal) and used
    // unchanged as 0xBBGGRR, up to 0xFFFFFF.
    const uint value = text.toUInt(&ok, 0);
    return ok && value <= 0xFFFFFF ? std::optional<int32_t>(int32_t(value)) : std::nullopt;
}

// The picture settings drive() puts on the graphic. A selected of 0 means no selection, because
// drive sets SelectedPoint only when it is non-zero.
struct Options {
    int16_t type = 0;
    int16_t points = 0;
    bool crossHair = false;
    bool showVector = false;
    bool showPlane = true;
    bool showPoints = true;
    QList<int16_t> measured;
    int16_t selected = 0;
    // In 0xBBGGRR order 0xFF0000 is blue, the #0000FF the help text names as the default.
    int32_t colour = 0xFF0000;
    int16_t penWidth = 1;
};

// The wizard's order: bind, clear, type, options, geometry from the box, points; then a paint.
void drive(PartGraphic &pg, const DispatchPtr &surface, const Options &o, bool settle)
{
    // The wizard's drawing box has its pen colour and width at design; binding reads them.
    surface->put(u"ForeColor", o.colour);
    surface->put(u"FillColor", o.colour);
    surface->put(u"DrawWidth", o.penWidth);
    pg.putRef(u"GraphicControl", surface);
    pg.call(u"GraphicClear");
    pg.put(u"GraphicType", o.type);
    pg.put(u"ShowPoints", o.showPoints);
    pg.put(u"ShowVector", o.showVector);
    pg.put(u"ShowPlane", o.showPlane);
    pg.put(u"CrossHair", o.crossHair);
    // Origin and extent come from the bound surface's own size: the origin at its centre, with
    // half its width and height. A 480x320 raster gives origin (240,160), width 240 and height
    // 160.
    const double w = surface->get(u"Width").toDouble(), h = surface->get(u"Height").toDouble();
    pg.put(u"OriginX", w / 2);
    pg.put(u"OriginY", h / 2);
    pg.put(u"Width", w / 2);
    pg.put(u"Height", h / 2);
    pg.put(u"Points", o.points);
    // Without settle, which is the --log path, there is one draw and --measured and --selected are
    // not applied.
    if (settle) {
        // Point positions exist only after a first draw; flags set before it would put
        // markers at the top-left corner. Draw, set the flags, then paint a clean picture.
        pg.call(u"GraphicDraw");
        for (int16_t m : o.measured)
            pg.call(u"MeasuredPoint", m, true);
        if (o.selected)
            pg.put(u"SelectedPoint", o.selected);
        pg.call(u"GraphicClear");
    }
    pg.call(u"GraphicDraw");
}

// The touch points the picture will have: the asked number held to the type's bounds.
int16_t pointCount(const Options &o)
{
    // Clamps the request to the type's bounds, so a request of 0 yields the type's fewest points.
    return std::min(std::max(o.points, PartGraphic::fewestPoints(o.type)), PartGraphic::mostPoints(o.type));
}

// A point number past the picture's last point would mark nothing: name it.
std::optional<QString> pointOutOfRange(const Options &o)
{
    const int16_t count = pointCount(o);
    // Measured points are checked first, in the order given, and only the first offender is named;
    // the caller turns it into a usage error.
    for (const int16_t m : o.measured) {
        if (m > count)
            return QStringLiteral("--measured %1 is past the last point (%2) of this picture").arg(m).arg(count);
    }
    if (o.selected > count)
        return QStringLiteral("--selected %1 is past the last point (%2) of this picture").arg(o.selected).arg(count);
    return std::nullopt;
}

// The tool reports its own problems on stderr itself; what Qt logs as warnings on the way (a
// missing XDG_RUNTIME_DIR, font probing) says nothing to the person drawing and is left out.
void quietQtWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Only critical and fatal messages reach stderr, formatted by Qt's log pattern; debug, info
    // and warning messages are dropped.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int render(const Options &o, QSize size, const QString &output, QTextStream &err)
{
    // The raster is sized in pixels, and drawing settles so the marks appear. A file that cannot
    // be written gives status 1.
    auto surface = std::make_shared<RasterSurface>(size);
    PartGraphic pg;
    drive(pg, surface, o, true);
    if (!surface->image().save(output, "PNG")) {
        err << "quorvane-draw: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

int runProgram(int argc, char **argv)
{
    // The offscreen platform lets QGuiApplication start without a display; a platform already set
    // in the environment is kept. Both this and the handler must come before the application
    // object, whose start-up emits the warnings.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQtWarnings);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("quorvane-draw"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws the schematic of a feature with its touch points, as the measure wizard shows it.\n"
        "Types: 0 point, 1 line, 2 plane, 3 circle, 4 ellipse, 5 cylinder, 6 sphere, 7 cone, 8 width,\n"
        "9 offsetplane, 10 stepcylinder, 11 circularplane, 12 radialpoint (number or name)."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption typeOpt({"t", "type"}, "Graphic type, number or name.", "type");
    const QCommandLineOption pointsOpt({"n", "points"}, "Number of touch points (held to the type's bounds).", "n");
    const QCommandLineOption outputOpt({"o", "output"}, "PNG file to write.", "file");
    const QCommandLineOption sizeOpt("size", "Drawing box in pixels (default 480x320).", "WxH", "480x320");
    const QCommandLineOption tppOpt("twips-per-pixel", "Screen scale (default 15, i.e. 96 dpi).", "n", "15");
    const QCommandLineOption crossOpt("crosshair", "Draw the centre lines.");
    const QCommandLineOption vectorOpt("vector", "Draw the direction arrow where the type has one.");
    const QCommandLineOption noPlaneOpt("no-plane", "Leave out the reference plane of point and line.");
    const QCommandLineOption noPointsOpt("no-points", "Leave out the point markers.");
    const QCommandLineOption measuredOpt("measured", "Points shown as measured, e.g. 1,2 (each one of the picture's points).", "list");
    const QCommandLineOption selectedOpt("selected", "Point shown as the next to take (one of the picture's points).", "n");
    const QCommandLineOption colourOpt("color", "Pen colour, #RRGGBB or 0xBBGGRR (default #0000FF).", "colour");
    const QCommandLineOption penOpt("pen-width", "Pen width in pixels put back after each marker (default 1).", "n", "1");
    const QCommandLineOption logOpt("log", "Print the surface member calls instead of drawing.");
    const QCommandLineOption galleryOpt("gallery", "Render every type into this folder (type-NN-name.png).", "dir");
    parser.addOptions({typeOpt, pointsOpt, outputOpt, sizeOpt, tppOpt, crossOpt, vectorOpt, noPlaneOpt, noPointsOpt,
                       measuredOpt, selectedOpt, colourOpt, penOpt, logOpt, galleryOpt});
    auto usage = [&](const QString &message) {
        err << "quorvane-draw: " << message << "\n" << "Try 'quorvane-draw --help'.\n";
        return 2;
    };
    if (!parser.parse(app.arguments()))
        return usage(parser.errorText());
    // addHelpOption also registers --help-all, which gets the same text.
    if (parser.isSet(helpOpt) || parser.isSet(QStringLiteral("help-all"))) {
        out << parser.helpText();
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));

    Options o;
    o.crossHair = parser.isSet(crossOpt);
    o.showVector = parser.isSet(vectorOpt);
    o.showPlane = !parser.isSet(noPlaneOpt);
    o.showPoints = !parser.isSet(noPointsOpt);
    bool ok = true;
    // The size must be two whole numbers around an 'x', as in '640x480'. If the width fails to
    // parse, the height is not read and ok stays false.
    const QStringList sizeParts = parser.value(sizeOpt).split(QLatin1Char('x'));
    QSize size;
    if (sizeParts.size() == 2)
        size = QSize(sizeParts[0].toInt(&ok), ok ? sizeParts[1].toInt(&ok) : 0);
    if (!ok || sizeParts.size() != 2 || size.width() < 16 || size.height() < 16 || size.width() > 8000 ||
        size.height() > 8000)
        return usage(QStringLiteral("--size wants WxH in pixels, 16 to 8000 each"));
    // 1440 twips make an inch, so the default of 15 stands for 96 pixels per inch.
    const int tpp = parser.value(tppOpt).toInt(&ok);
    if (!ok || tpp < 1 || tpp > 1440)
        return usage(QStringLiteral("--twips-per-pixel wants a whole number from 1 to 1440"));
    ScreenMetrics metrics;
    metrics.twipsPerPixelX = metrics.twipsPerPixelY = tpp;
    // The scope keeps these metrics installed for the rest of runProgram, covering every drawing
    // below.
    ScreenMetrics::Scope scope(metrics);
    if (parser.isSet(colourOpt)) {
        const auto colour = parseColour(parser.value(colourOpt));
        if (!colour)
            return usage(QStringLiteral("--color wants #RRGGBB or 0xBBGGRR"));
        o.colour = *colour;
    }
    // The pen width is always parsed, falling back to its default of 1.
    o.penWidth = int16_t(parser.value(penOpt).toInt(&ok));
    if (!ok || o.penWidth < 1 || o.penWidth > 10)
        return usage(QStringLiteral("--pen-width wants 1 to 10"));
    if (parser.isSet(measuredOpt)) {
        // Empty items are skipped, so '1,,2' gives 1 and 2; the 32767 cap keeps each number within
        // int16_t.
        for (const QString &part : parser.value(measuredOpt).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int n = part.trimmed().toInt(&ok);
            if (!ok || n < 1 || n > 32767)
                return usage(QStringLiteral("--measured wants point numbers such as 1,2"));
            o.measured << int16_t(n);
        }
    }
    if (parser.isSet(selectedOpt)) {
        const int n = parser.value(selectedOpt).toInt(&ok);
        if (!ok || n < 1 || n > 32767)
            return usage(QStringLiteral("--selected wants a point number"));
        o.selected = int16_t(n);
    }
    if (parser.isSet(pointsOpt)) {
        const int n = parser.value(pointsOpt).toInt(&ok);
        if (!ok || n < 0 || n > 1000)
            return usage(QStringLiteral("--points wants 0 to 1000"));
        // Up to 1000 is accepted here; the type's own bounds are applied through pointCount and
        // the graphic.
        o.points = int16_t(n);
    }

    try {
        // --gallery takes precedence: --type, --output and --log are not consulted on this path.
        if (parser.isSet(galleryOpt)) {
            const QString dir = parser.value(galleryOpt);
            if (!QDir().mkpath(dir)) {
                err << "quorvane-draw: cannot create " << dir << "\n";
                return 1;
            }
            for (const TypeName &t : typeNames) {
                // Each picture works on its own copy of the options, so one type's changes do not
                // reach the next.
                Options g = o;
                g.type = t.code;
                if (!parser.isSet(pointsOpt))
                    g.points = t.galleryPoints;
                // One set of marks for pictures with different point counts: each picture shows
                // the marks it has points for.
                const int16_t count = pointCount(g);
                // Marks past this picture's last point are dropped and a selection past it is
                // cleared, instead of the usage error a single picture gets.
                g.measured.removeIf([&](int16_t m) { return m > count; });
                if (g.selected > count)
                    g.selected = 0;
                // The line's arrow stands on the plane's top edge and, at the wizard's scale,
                // reaches past the top of the box; the wizard shows arrows on offset planes only.
                if (t.code == schematic::Line)
                    g.showVector = false;
                // The code is zero-padded to two digits, so code 7 named cone gives
                // type-07-cone.png.
                const QString file = QDir(dir).filePath(
                    QStringLiteral("type-%1-%2.png").arg(t.code, 2, 10, QLatin1Char('0')).arg(QLatin1String(t.name)));
                // The first failed write stops the gallery with render's status; files already
                // written stay.
                if (int rc = render(g, size, file, err))
                    return rc;
                out << file << "\n";
            }
            return 0;
        }
        if (!parser.isSet(typeOpt))
            return usage(QStringLiteral("--type is required (or --gallery)"));
        const auto type = parseType(parser.value(typeOpt));
        if (!type)
            return usage(QStringLiteral("unknown type '%1'").arg(parser.value(typeOpt)));
        o.type = *type;
        if (const auto problem = pointOutOfRange(o))
            return usage(*problem);
        if (parser.isSet(logOpt)) {
            // The recording surface is sized in twips, pixels times the scale: the default 480x320
            // at 15 gives 7200x4800.
            auto surface = std::make_shared<RecordingSurface>(float(size.width() * tpp), float(size.height() * tpp));
            PartGraphic pg;
            drive(pg, surface, o, false);
            for (const QString &line : surface->log())
                out << line << "\n";
            return 0;
        }
        // --output is checked only now, so --log needs none.
        if (!parser.isSet(outputOpt))
            return usage(QStringLiteral("--output is required"));
        return render(o, size, parser.value(outputOpt), err);
    } catch (const AutomationError &e) {
        err << "quorvane-draw: error " << e.number() << " (" << e.source() << "): " << e.description() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    return StandardOutput::finish("quorvane-draw", runProgram(argc, argv), 1);
}
