#pragma once

#include <Eigen/Core>

#include <cstdint>
#include <random>

namespace quorvane::sim {

// How far a touched surface lies from the ideal one along its normal, in millimetres: a form
// error that depends only on where the surface is touched (the same spot always deviates the
// same way, as a real part does), plus probing noise drawn anew for every touch from a seeded
// generator, so that a run repeats exactly. Both amplitudes are in micrometres; 0 and 0 is the
// exact workpiece.
class NoiseModel {
public:
    NoiseModel() = default;
    NoiseModel(uint64_t seed, double formMicrometres, double probingMicrometres);

    bool exact() const { return m_form == 0 && m_probing == 0; }
    uint64_t seed() const { return m_seed; }
    double formMicrometres() const { return m_form; }
    double probingMicrometres() const { return m_probing; }

    double deviationAt(const Eigen::Vector3d &surfacePoint);

private:
    uint64_t m_seed = 0;
    double m_form = 0;
    double m_probing = 0;
    std::mt19937_64 m_random;
};

} // namespace quorvane::sim
