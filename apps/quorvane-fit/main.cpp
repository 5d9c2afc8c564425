// quorvane-fit: fits a line, plane, circle, ellipse, sphere, cylinder or cone to measured points
// by orthogonal-distance least squares and prints the result as one JSON object.
#include "simhost/Fit.h"
#include "simhost/FitText.h"
#include "platform/StandardOutput.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace quorvane;

namespace {

// The statuses the help text promises; usageError and failure print their message and return the
// matching one.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

const char *const Usage = R"(Usage: quorvane-fit TYPE [--plane XY|YZ|ZX] [--max-iterations N] [FILE|-]

Fits a geometric element to measured points by orthogonal-distance least squares
and prints the result as one JSON object.

TYPE is one of: line, plane, circle, ellipse, sphere, cylinder, cone.

FILE holds the points, x y z per line, the numbers separated by blanks or tabs,
with a point as decimal separator; blank lines are skipped and the first line may
hold only the number of points. Without FILE, or with "-", the points are read
from standard input.

Options:
  --plane XY|YZ|ZX    fit a line, circle or ellipse in this working plane; the
                      result's third coordinate is the mean of the points'.
                      Without it they are fitted in space: a circle or an
                      ellipse on the least-squares plane of the points.
  --max-iterations N  give an iterative fit up to N Levenberg-Marquardt
                      iterations to converge (default 100); a short arc of
                      an ellipse can take thousands
  -h, --help          show this help
  --version           show the version

Keys of the JSON object:
  type                the TYPE
  plane               the working plane, when one was given
  point               the centre of a circle, ellipse or sphere; otherwise the
                      point of the line, plane or axis nearest the points' centroid
  direction           the unit normal of a plane, circle or ellipse; the unit axis
                      of a line, cylinder or cone (for the cone from the apex toward
                      the widening end); for a sphere from the centre toward the
                      points (the pole of the measured cap)
  diameter            circle, sphere, cylinder
  diameters           ellipse: [major, minor]; majorAxis: its major axis
  apex, apexAngle     cone: the apex and the full apex angle in degrees
  form                max minus min residual (a line in space: twice the largest
                      distance from it)
  rms                 root mean square of the residuals
  iterations          Levenberg-Marquardt iterations (0: closed form)

Exit status: 0 success, 1 the points cannot be read or fitted (too few, not
numeric, degenerate such as collinear points for a plane, no convergence
within the iteration limit) or the result cannot be written, 2 wrong usage.
)";

int usageError(const std::string &message)
{
    std::cerr << "quorvane-fit: " << message << "\nTry 'quorvane-fit --help' for more information.\n";
    return ExitUsage;
}

int failure(const std::string &message)
{
    std::cerr << "quorvane-fit: " << message << '\n';
    return ExitFailed;
}

// Arguments are taken in order, with options recognised until '--' and everything after it
// positional. The first positional is TYPE, the second FILE, and a third is refused.
int run(const std::vector<std::string_view> &args)
{
    std::optional<fit::Shape> shape;
    std::optional<fit::WorkPlane> plane;
    std::optional<int> maxIterations;
    std::optional<std::string> file;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help and version answer at once, even after other arguments, but not after '--'.
        if (!optionsEnd && (arg == "-h" || arg == "--help")) {
            std::cout << Usage;
            return ExitOk;
        }
        if (!optionsEnd && arg == "--version") {
            std::cout << "quorvane-fit " << QUORVANE_VERSION << '\n';
            return ExitOk;
        }
        if (!optionsEnd && arg == "--") {
            optionsEnd = true;
            continue;
        }
        // Both '--plane XY' and '--plane=XY' are accepted; 8 is the length of '--plane='.
        if (!optionsEnd && (arg == "--plane" || arg.starts_with("--plane="))) {
            std::string_view value;
            if (arg == "--plane") {
                if (i + 1 >= args.size())
                    return usageError("--plane needs a plane: XY, YZ or ZX");
                value = args[++i];
            } else {
                value = arg.substr(8);
            }
            plane = fit::workPlaneFromName(value);
            if (!plane)
                return usageError("unknown working plane '" + std::string(value) + "'; use XY, YZ or ZX");
            continue;
        }
        if (!optionsEnd && (arg == "--max-iterations" || arg.starts_with("--max-iterations="))) {
            std::string_view value;
            if (arg == "--max-iterations") {
                if (i + 1 >= args.size())
                    return usageError("--max-iterations needs a number");
                value = args[++i];
            } else {
                value = arg.substr(17);
            }
            int n = 0;
            // The whole value must parse: '10x' leaves characters over and is refused, as are 0
            // and negatives, and out-of-range numbers fail from_chars.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size() || n < 1)
                return usageError("--max-iterations needs a whole number of at least 1, not '" + std::string(value) + "'");
            maxIterations = n;
            continue;
        }
        // A lone '-' is positional and names standard input; after '--' even '-x' is taken as TYPE
        // or FILE.
        if (!optionsEnd && arg.size() > 1 && arg.front() == '-')
            return usageError("unknown option '" + std::string(arg) + "'");
        if (!shape) {
            shape = fit::shapeFromName(arg);
            if (!shape) {
                return usageError("unknown type '" + std::string(arg)
                    + "'; use line, plane, circle, ellipse, sphere, cylinder or cone");
            }
        } else if (!file) {
            file = std::string(arg);
        } else {
            return usageError("too many arguments: '" + std::string(arg) + "'");
        }
    }
    if (!shape)
        return usageError("missing TYPE");
    // The check runs after all arguments are read, so the order of TYPE and --plane does not
    // matter.
    if (plane && *shape != fit::Shape::Line && *shape != fit::Shape::Circle && *shape != fit::Shape::Ellipse) {
        return usageError("--plane applies to a line, circle or ellipse, not to a "
            + std::string(fit::shapeName(*shape)));
    }

    // The name used in error messages; standard input is reported as <stdin>.
    const std::string name = file && *file != "-" ? *file : std::string("<stdin>");
    fit::PointSet points;
    try {
        if (file && *file != "-") {
            // A folder opens as a stream and then reads nothing: say what it is.
            std::error_code ignored;
            // The error_code overload keeps a missing path from throwing here; the failed open
            // below reports it instead.
            if (std::filesystem::is_directory(*file, ignored))
                return failure("cannot open '" + *file + "': it is a folder");
            // errno is cleared first so that a stale value from earlier is not reported if the
            // open fails without setting it.
            errno = 0;
            std::ifstream in(*file);
            if (!in)
                return failure("cannot open '" + *file + "': " + (errno != 0 ? std::strerror(errno) : "unknown error"));
            // Read errors surface as PointTextError and become status 1 with the input's name.
            points = fit::readPoints(in);
        } else {
            points = fit::readPoints(std::cin);
        }
    } catch (const fit::PointTextError &e) {
        return failure(name + ": " + e.what());
    }

    fit::Options options;
    // Without --plane the fit is in space. The iteration limit is changed only when given;
    // otherwise it stays at the default the options already hold.
    options.plane = plane.value_or(fit::WorkPlane::Space);
    if (maxIterations)
        options.maxIterations = *maxIterations;
    try {
        const fit::Result result = fit::fitShape(*shape, points, options);
        // The JSON is written only after fitShape returns, so a failed fit prints nothing on
        // standard output.
        std::cout << fit::toJson(result);
    } catch (const fit::Error &e) {
        return failure(name + ": " + e.what());
    }
    return ExitOk;
}

} // namespace

int main(int argc, char **argv)
{
    // argv[0] is left out, so run sees only the user's arguments.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    int status = ExitFailed;
    try {
        // Any other standard exception, such as an allocation failure, becomes status 1 with its
        // message.
        status = run(args);
    } catch (const std::exception &e) {
        status = failure(e.what());
    }
    return StandardOutput::finish("quorvane-fit", status, ExitFailed);
}
