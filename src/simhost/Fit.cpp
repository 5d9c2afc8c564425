/*
 * Converts shapes and work planes to and from their names and gives each shape's minimum number of
 * points, using fixed name tables indexed by enum value, and runs the fitter class for a shape on
 * a point set. The conversions cast between table index and enum value, so each table's order must
 * follow its enum's order.
 */
#include "simhost/Fit.h"

#include "simhost/Fits.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorvane::fit {

namespace {

// Indexed by the Shape enum value in both directions, so this order has to match the enum's
// declaration order.
constexpr std::array<std::string_view, 7> ShapeNames = {"line", "plane", "circle", "ellipse", "sphere",
                                                        "cylinder", "cone"};
// Entry 0 has no name: workPlaneFromName searches from index 1, so no name, not even an empty one,
// maps back to that plane.
constexpr std::array<std::string_view, 4> PlaneNames = {"", "XY", "YZ", "ZX"};

// Compares letter case-insensitively; the cast to unsigned char keeps std::tolower defined for
// chars with the high bit set.
bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string_view shapeName(Shape shape) { return ShapeNames[static_cast<std::size_t>(shape)]; }

std::optional<Shape> shapeFromName(std::string_view name)
{
    for (std::size_t i = 0; i < ShapeNames.size(); ++i) {
        if (equalNoCase(name, ShapeNames[i]))
            return static_cast<Shape>(i);
    }
    return std::nullopt;
}

std::string_view workPlaneName(WorkPlane plane) { return PlaneNames[static_cast<std::size_t>(plane)]; }

std::optional<WorkPlane> workPlaneFromName(std::string_view name)
{
    for (std::size_t i = 1; i < PlaneNames.size(); ++i) {
        if (equalNoCase(name, PlaneNames[i]))
            return static_cast<WorkPlane>(i);
    }
    return std::nullopt;
}

// The count depends only on the shape; the plane is accepted but ignored, and a value outside the
// enum gives 0.
int minimumPoints(Shape shape, WorkPlane plane)
{
    switch (shape) {
    case Shape::Line: return 2;
    case Shape::Plane: return 3;
    case Shape::Circle: return 3;
    case Shape::Ellipse: return 5;
    case Shape::Sphere: return 4;
    case Shape::Cylinder: return 5;
    case Shape::Cone: return 6;
    }
    (void)plane;
    return 0;
}

// Each call builds a new fitter from the options and returns its result; fit::Error thrown by a
// fitter passes through, and a value outside the enum throws std::invalid_argument.
Result fitShape(Shape shape, const PointSet &points, const Options &options)
{
    switch (shape) {
    case Shape::Line: return LineFit(options).fit(points);
    case Shape::Plane: return PlaneFit(options).fit(points);
    case Shape::Circle: return CircleFit(options).fit(points);
    case Shape::Ellipse: return EllipseFit(options).fit(points);
    case Shape::Sphere: return SphereFit(options).fit(points);
    case Shape::Cylinder: return CylinderFit(options).fit(points);
    case Shape::Cone: return ConeFit(options).fit(points);
    }
    throw std::invalid_argument("unknown shape");
}

} // namespace quorvane::fit
