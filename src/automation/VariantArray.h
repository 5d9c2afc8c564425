#pragma once

#include "automation/Variant.h"

#include <initializer_list>
#include <vector>

namespace quorvane {

// A safe array of variants with one or two dimensions, each with its own lower bound. Indexes
// outside the bounds raise error 9. Element (i, j) of a 2-D array: i in dimension 1, j in 2.
class VariantArray {
public:
    // An empty one-dimensional array (bounds 0 to -1).
    VariantArray() = default;
    // A one-dimensional array of the elements given, from index 0.
    VariantArray(std::initializer_list<Variant> elements);
    explicit VariantArray(std::vector<Variant> elements, int32_t lowerBound = 0);

    static VariantArray oneDimensional(int32_t count, int32_t lowerBound = 0);
    static VariantArray twoDimensional(int32_t count1, int32_t count2, int32_t lowerBound1 = 0,
                                       int32_t lowerBound2 = 0);

    int dimensions() const { return m_dimensions; }
    int32_t lowerBound(int dimension = 1) const;
    int32_t upperBound(int dimension = 1) const;
    int32_t count(int dimension = 1) const;
    std::size_t size() const { return m_elements.size(); }

    Variant &at(int32_t index);
    const Variant &at(int32_t index) const;
    Variant &at(int32_t index1, int32_t index2);
    const Variant &at(int32_t index1, int32_t index2) const;

    // ReDim Preserve of a one-dimensional array: new upper bound, lower bound kept.
    void resize(int32_t upperBound);
    void append(Variant value);

    const std::vector<Variant> &elements() const { return m_elements; }
    bool operator==(const VariantArray &other) const = default;

private:
    std::size_t offset(int32_t index1, int32_t index2) const;

    int m_dimensions = 1;
    int32_t m_lower[2] = {0, 0};
    int32_t m_count[2] = {0, 1};
    std::vector<Variant> m_elements;
};

} // namespace quorvane
