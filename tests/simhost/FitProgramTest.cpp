// quorvane-fit as its users call it: the JSON it prints for each shape, and its exit status and
// message for every kind of mistake.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

using ::testing::HasSubstr;

// The program path and data folder come from the build as macros.
const std::string Program = QUORVANE_FIT_PROGRAM;
const std::string Data = QUORVANE_FIT_DATA;

struct Outcome {
    // Stays −1 when the process did not exit normally.
    int status = -1;
    std::string out, err;
    QJsonObject json() const
    {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error);
        // These are EXPECTs, so an unparsable output records a failure and returns an empty object
        // instead of aborting the test.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << out;
        EXPECT_TRUE(doc.isObject()) << out;
        return doc.object();
    }
};

// Single quotes make the shell pass spaces and special characters in paths unexpanded.
std::string quote(const std::string &s) { return "'" + s + "'"; }

// Runs the program with the arguments (quoted here), standard input from a file when given.
Outcome run(const std::vector<std::string> &args, const std::string &input = "/dev/null")
{
    // Output goes to files in a temporary folder; the folder is removed when dir is destroyed,
    // after both files have been read.
    QTemporaryDir dir;
    const std::string out = dir.filePath("out").toStdString(), err = dir.filePath("err").toStdString();
    std::string command = quote(Program);
    for (const std::string &a : args)
        command += " " + quote(a);
    command += " < " + quote(input) + " > " + quote(out) + " 2> " + quote(err);
    // std::system returns a wait status: WEXITSTATUS gives the exit code, and a process killed by
    // a signal maps to −1.
    const int raw = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    auto slurp = [](const std::string &path) {
        QFile f(QString::fromStdString(path));
        // An output file that cannot be opened reads as an empty string.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

std::string file(const char *name) { return Data + "/" + name; }

void expectVector(const QJsonValue &v, double x, double y, double z, double tolerance = 1e-9)
{
    // An ASSERT inside this void helper returns only from the helper; the calling test goes on.
    ASSERT_TRUE(v.isArray());
    const QJsonArray a = v.toArray();
    ASSERT_EQ(a.size(), 3);
    EXPECT_NEAR(a[0].toDouble(), x, tolerance);
    EXPECT_NEAR(a[1].toDouble(), y, tolerance);
    EXPECT_NEAR(a[2].toDouble(), z, tolerance);
}

TEST(FitProgram, FitsACircleFromAFileInSpaceAndInAWorkingPlane)
{
    // No plane, "--plane XY" and "--plane=xy" must all give the same circle, so the option takes
    // both spellings and either letter case.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"circle", file("circle.txt")},
             {"circle", "--plane", "XY", file("circle.txt")}, {"circle", "--plane=xy", file("circle.txt")}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const QJsonObject j = r.json();
        EXPECT_EQ(j["type"].toString(), "circle");
        expectVector(j["point"], 10, 20, 3);
        expectVector(j["direction"], 0, 0, 1);
        EXPECT_NEAR(j["diameter"].toDouble(), 10, 1e-9);
        EXPECT_LT(j["form"].toDouble(), 1e-9);
        EXPECT_LT(j["rms"].toDouble(), 1e-9);
        EXPECT_GE(j["iterations"].toInt(), 1);
        // The plane key appears only when a working plane was given, which here means more than
        // two arguments.
        EXPECT_EQ(j.contains("plane"), args.size() > 2);
    }
}

TEST(FitProgram, ReadsStandardInput)
{
    // With no file, and with "-", the program reads standard input, here fed from sphere.txt.
    for (const std::vector<std::string> &args : {std::vector<std::string>{"sphere"}, {"sphere", "-"}}) {
        const Outcome r = run(args, file("sphere.txt"));
        EXPECT_EQ(r.status, 0) << r.err;
        const QJsonObject j = r.json();
        expectVector(j["point"], 5, -5, 100);
        EXPECT_NEAR(j["diameter"].toDouble(), 25, 1e-9);
    }
}

TEST(FitProgram, PrintsTheKeysOfEveryShape)
{
    {
        const QJsonObject j = run({"line", file("line.txt")}).json();
        expectVector(j["direction"], std::sqrt(0.5), std::sqrt(0.5), 0);
        expectVector(j["point"], 5.4, 6.4, 3);
        EXPECT_EQ(j["iterations"].toInt(), 0);
        // A line reports zero iterations and has no diameter key.
        EXPECT_FALSE(j.contains("diameter"));
    }
    {
        const QJsonObject j = run({"plane", file("plane.txt")}).json();
        expectVector(j["direction"], 0, 0, 1);
        EXPECT_NEAR(j["point"].toArray()[2].toDouble(), 7, 1e-12);
    }
    {
        const QJsonObject j = run({"cylinder", file("cylinder.txt")}).json();
        expectVector(j["point"], 2, 3, 5);
        expectVector(j["direction"], 0, 0, 1);
        EXPECT_NEAR(j["diameter"].toDouble(), 8, 1e-9);
    }
    {
        const QJsonObject j = run({"cone", file("cone.txt")}).json();
        expectVector(j["apex"], 0, 0, 0);
        expectVector(j["direction"], 0, 0, 1);
        expectVector(j["point"], 0, 0, 7.5);
        EXPECT_NEAR(j["apexAngle"].toDouble(), 90, 1e-9);
        // A cone reports an apex, an apex angle in degrees and a point, but no diameter.
        EXPECT_FALSE(j.contains("diameter"));
    }
    {
        const QJsonObject j = run({"ellipse", file("ellipse.txt")}).json();
        expectVector(j["point"], 1, 2, 0);
        expectVector(j["majorAxis"], 1, 0, 0);
        // An ellipse reports two diameters, major first, plus the direction of the major axis.
        const QJsonArray d = j["diameters"].toArray();
        ASSERT_EQ(d.size(), 2);
        EXPECT_NEAR(d[0].toDouble(), 12, 1e-9);
        EXPECT_NEAR(d[1].toDouble(), 6, 1e-9);
    }
}

TEST(FitProgram, DataErrorsExitWithOne)
{
    const Outcome bad = run({"circle", file("not-numeric.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    // Data errors exit with 1 and print nothing to stdout. The message is the program name, the
    // source (a file path or <stdin>) and the detail, with a line number for parse errors.
    EXPECT_EQ(bad.err, "quorvane-fit: " + file("not-numeric.txt") + ": line 4: 'eight' is not a number\n");

    const Outcome collinear = run({"plane", file("collinear.txt")});
    EXPECT_EQ(collinear.status, 1);
    EXPECT_THAT(collinear.err, HasSubstr("the points are collinear: they determine no plane"));

    const Outcome flat = run({"cone", "-"}, file("circle.txt"));
    EXPECT_EQ(flat.status, 1);
    // The circle points lie in one plane, so as a cone they are refused as coplanar.
    EXPECT_EQ(flat.err, "quorvane-fit: <stdin>: the points are coplanar: they determine no cone\n");

    const Outcome few = run({"cone", file("line.txt")});
    EXPECT_EQ(few.status, 1);
    // line.txt holds five points, one fewer than a cone needs.
    EXPECT_EQ(few.err, "quorvane-fit: " + file("line.txt") + ": a cone needs at least 6 points; got 5\n");

    const Outcome sphere = run({"sphere", file("line.txt")});
    EXPECT_EQ(sphere.status, 1);
    EXPECT_THAT(sphere.err, HasSubstr("collinear"));

    // With no file, stdin defaults to /dev/null, giving zero points.
    const Outcome empty = run({"line"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_EQ(empty.err, "quorvane-fit: <stdin>: a line needs at least 2 points; got 0\n");

    // A file that cannot be opened says why.
    const Outcome missing = run({"line", Data + "/no-such-file.txt"});
    EXPECT_EQ(missing.status, 1);
    // The system's reason is appended after the quoted path.
    EXPECT_EQ(missing.err, "quorvane-fit: cannot open '" + Data + "/no-such-file.txt': No such file or directory\n");
    const Outcome folder = run({"line", Data});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "quorvane-fit: cannot open '" + Data + "': it is a folder\n");
}

TEST(FitProgram, UsageErrorsExitWithTwo)
{
    // Each case pairs arguments with a fragment of the expected message.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{}, "missing TYPE"},
        {{"torus", file("circle.txt")}, "unknown type 'torus'"},
        {{"circle", "--plane"}, "--plane needs a plane"},
        {{"circle", "--plane", "XZ", file("circle.txt")}, "unknown working plane 'XZ'"},
        {{"sphere", "--plane", "XY", file("sphere.txt")}, "--plane applies to a line, circle or ellipse, not to a sphere"},
        {{"circle", "--fast", file("circle.txt")}, "unknown option '--fast'"},
        {{"circle", file("circle.txt"), file("circle.txt")}, "too many arguments"},
    };
    for (const auto &c : cases) {
        const Outcome r = run(c.args);
        // Usage errors exit with 2, leave stdout empty and point to --help.
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.err, HasSubstr("Try 'quorvane-fit --help'"));
    }
}

TEST(FitProgram, HelpAndVersion)
{
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_THAT(help.out, HasSubstr("Usage: quorvane-fit TYPE [--plane XY|YZ|ZX] [--max-iterations N] [FILE|-]"));
    EXPECT_THAT(help.out, HasSubstr("Exit status:"));
    // -h after a type still prints help and exits with 0.
    EXPECT_EQ(run({"circle", "-h"}).status, 0);
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr("quorvane-fit "));
    // After "--" a name starting with a dash is a file.
    const Outcome dashed = run({"line", "--", "-"}, file("line.txt"));
    EXPECT_EQ(dashed.status, 0) << dashed.err;
}

} // namespace
