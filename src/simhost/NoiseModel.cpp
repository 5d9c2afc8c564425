#include "simhost/NoiseModel.h"

#include <cmath>

namespace quorvane::sim {

NoiseModel::NoiseModel(uint64_t seed, double formMicrometres, double probingMicrometres)
    : m_seed(seed), m_form(formMicrometres), m_probing(probingMicrometres), m_random(seed)
{
}

double NoiseModel::deviationAt(const Eigen::Vector3d &p)
{
    if (exact())
        return 0;
    // A waviness of a few millimetres' wavelength, its phase set by the seed.
    const double phase = double(m_seed % 1000) * 0.001 * 6.283185307179586;
    const double form = 0.5 * m_form * std::sin(0.9 * p.x() + 1.3 * p.y() + 0.7 * p.z() + phase);
    std::normal_distribution<double> probing(0.0, m_probing);
    return (form + (m_probing > 0 ? probing(m_random) : 0.0)) * 1e-3;
}

} // namespace quorvane::sim
