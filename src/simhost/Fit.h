#pragma once
// The least-squares fits of the simulated host: the shapes, the options, the common result and
// the one error type. Every fit minimizes the sum of squared orthogonal (geometric) distances of
// the points from the shape; docs/simhost.md says what each fit minimizes, how it starts and
// when it refuses.

#include <Eigen/Core>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane::fit {

// Points one per column, in the order they were taken.
using PointSet = Eigen::Matrix3Xd;

enum class Shape { Line, Plane, Circle, Ellipse, Sphere, Cylinder, Cone };

// Where a line, circle or ellipse is fitted: in space, or projected on a working plane of the
// machine (the plane's third coordinate of the result is the mean of the points').
enum class WorkPlane { Space, XY, YZ, ZX };

std::string_view shapeName(Shape shape);                   // "line", "plane", ...
std::optional<Shape> shapeFromName(std::string_view name); // case-insensitive
std::string_view workPlaneName(WorkPlane plane);           // "XY", ...; "" for Space
std::optional<WorkPlane> workPlaneFromName(std::string_view name);
// The fewest points that determine the shape.
int minimumPoints(Shape shape, WorkPlane plane = WorkPlane::Space);

struct Options {
    WorkPlane plane = WorkPlane::Space; // line, circle and ellipse only
    int maxIterations = 100;            // Levenberg-Marquardt linearizations
};

// What every fit returns. Lengths are in the points' unit; directions are unit vectors.
struct Result {
    Shape shape = Shape::Line;
    WorkPlane plane = WorkPlane::Space;
    // The centre of a circle, ellipse or sphere; the point of the line, plane or axis nearest the
    // points' centroid otherwise.
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    // The unit normal of a plane, circle or ellipse; the unit axis of a line, cylinder or cone
    // (for the cone from the apex toward the widening end).
    Eigen::Vector3d direction = Eigen::Vector3d::UnitZ();
    double diameter = 0;                                   // circle, sphere, cylinder
    Eigen::Vector2d diameters = Eigen::Vector2d::Zero();   // ellipse: major, minor
    Eigen::Vector3d majorAxis = Eigen::Vector3d::UnitX();  // ellipse: unit, in its plane
    Eigen::Vector3d apex = Eigen::Vector3d::Zero();        // cone
    double apexAngle = 0;                                  // cone: the full angle, degrees
    // Signed distance of each point from the shape (outside positive), in input order; for a
    // line in space the (unsigned) distance from the line.
    Eigen::VectorXd residuals;
    double form = 0; // max minus min residual; a line in space: twice the largest distance
    double rms = 0;  // root mean square of the residuals
    int iterations = 0; // linearizations of the iterative fits; 0 for the closed-form ones
};

// A fit that cannot be made: too few points, a degenerate set, no convergence. The message is
// written for the person who took the points.
class Error : public std::runtime_error {
public:
    enum class Kind { TooFewPoints, Degenerate, NoConvergence };
    Error(Kind kind, const std::string &message) : std::runtime_error(message), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Fits the shape with the fit class of that shape.
Result fitShape(Shape shape, const PointSet &points, const Options &options = {});

} // namespace quorvane::fit
