#pragma once
// The text forms of the fits: point files in, one JSON object out (quorvane-fit).

#include "simhost/Fit.h"

#include <istream>
#include <stdexcept>
#include <string>

namespace quorvane::fit {

// A point file that cannot be read; line() is 1-based (0: the file as a whole).
class PointTextError : public std::runtime_error {
public:
    PointTextError(int line, const std::string &message);
    int line() const { return m_line; }

private:
    int m_line;
};

// Points as "x y z" per line, the numbers separated by blanks or tabs; blank lines are skipped;
// the first line may hold only the number of points that follow. Numbers are read the same in
// every locale (a point as decimal separator); they must be finite.
PointSet readPoints(std::istream &in);

// The result as one JSON object with the keys of its shape (docs/simhost.md); numbers in the
// shortest form that reads back to the same double.
std::string toJson(const Result &result);

} // namespace quorvane::fit
