/*
 * Implements a one- or two-dimensional array stored as a single row-major vector. Bounds and
 * counts per dimension map subscripts to positions. A one-dimensional array is kept as n by 1 with
 * a second lower bound of 0, so every access goes through the same bounds-checked offset().
 * Out-of-range subscripts and wrong dimension counts raise error 9.
 */
#include "automation/VariantArray.h"

#include "automation/AutomationError.h"

namespace quorvane {

VariantArray::VariantArray(std::initializer_list<Variant> elements) : m_elements(elements)
{
    // The lower bound stays 0, so {a, b, c} has bounds 0 to 2.
    m_count[0] = int32_t(m_elements.size());
}

VariantArray::VariantArray(std::vector<Variant> elements, int32_t lowerBound)
    : m_elements(std::move(elements))
{
    m_lower[0] = lowerBound;
    m_count[0] = int32_t(m_elements.size());
}

VariantArray VariantArray::oneDimensional(int32_t count, int32_t lowerBound)
{
    // A count of 0 is allowed and gives bounds lowerBound to lowerBound - 1.
    if (count < 0)
        AutomationError::raise(errors::SubscriptOutOfRange);
    return VariantArray(std::vector<Variant>(std::size_t(count)), lowerBound);
}

VariantArray VariantArray::twoDimensional(int32_t count1, int32_t count2, int32_t lowerBound1,
                                          int32_t lowerBound2)
{
    if (count1 < 0 || count2 < 0)
        AutomationError::raise(errors::SubscriptOutOfRange);
    VariantArray a;
    a.m_dimensions = 2;
    a.m_lower[0] = lowerBound1;
    a.m_lower[1] = lowerBound2;
    a.m_count[0] = count1;
    a.m_count[1] = count2;
    // The sizes are multiplied as size_t, so two large int32 counts do not overflow int before the
    // resize.
    a.m_elements.resize(std::size_t(count1) * std::size_t(count2));
    return a;
}

int32_t VariantArray::lowerBound(int dimension) const
{
    if (dimension < 1 || dimension > m_dimensions)
        AutomationError::raise(errors::SubscriptOutOfRange);
    return m_lower[dimension - 1];
}

int32_t VariantArray::count(int dimension) const
{
    if (dimension < 1 || dimension > m_dimensions)
        AutomationError::raise(errors::SubscriptOutOfRange);
    return m_count[dimension - 1];
}

int32_t VariantArray::upperBound(int dimension) const
{
    // Lower bound 1 with count 3 gives 3; the default empty array gives 0 + 0 - 1 = -1.
    return lowerBound(dimension) + count(dimension) - 1;
}

std::size_t VariantArray::offset(int32_t index1, int32_t index2) const
{
    // The difference is taken in 64 bits so that an extreme index minus the lower bound cannot
    // overflow int32. With counts 2 by 3 and lower bounds 1 and 1, element (2, 3) gives i = 1 and
    // j = 2, so the offset is 1 * 3 + 2 = 5.
    const int64_t i = int64_t(index1) - m_lower[0];
    const int64_t j = int64_t(index2) - m_lower[1];
    if (i < 0 || i >= m_count[0] || j < 0 || j >= m_count[1])
        AutomationError::raise(errors::SubscriptOutOfRange);
    return std::size_t(i * m_count[1] + j);
}

Variant &VariantArray::at(int32_t index)
{
    if (m_dimensions != 1)
        AutomationError::raise(errors::SubscriptOutOfRange);
    // Passing the second lower bound as index2 makes j = 0 against the second dimension's count of
    // 1.
    return m_elements[offset(index, m_lower[1])];
}

const Variant &VariantArray::at(int32_t index) const
{
    // Reuses the non-const checks; that overload never modifies the array, so the const_cast only
    // shares code.
    return const_cast<VariantArray *>(this)->at(index);
}

Variant &VariantArray::at(int32_t index1, int32_t index2)
{
    if (m_dimensions != 2)
        AutomationError::raise(errors::SubscriptOutOfRange);
    return m_elements[offset(index1, index2)];
}

const Variant &VariantArray::at(int32_t index1, int32_t index2) const
{
    return const_cast<VariantArray *>(this)->at(index1, index2);
}

void VariantArray::resize(int32_t upperBound)
{
    // An upper bound of lowerBound - 1 empties the array; for example, with lower bound 1,
    // resize(0) leaves count 0. Kept elements survive, and new ones are Empty.
    if (m_dimensions != 1 || upperBound < m_lower[0] - 1)
        AutomationError::raise(errors::SubscriptOutOfRange);
    m_count[0] = upperBound - m_lower[0] + 1;
    m_elements.resize(std::size_t(m_count[0]));
}

void VariantArray::append(Variant value)
{
    if (m_dimensions != 1)
        AutomationError::raise(errors::SubscriptOutOfRange);
    m_elements.push_back(std::move(value));
    // The count must grow along with the vector, because offset() checks subscripts against
    // m_count and not against the vector's size.
    ++m_count[0];
}

} // namespace quorvane
