/*
 * Simulates a probing machine. select() picks a workpiece feature by name, ignoring case, and
 * restarts its touch count; touch() then walks that feature's sites in order. Each touch moves the
 * surface along its normal by the noise deviation, adds the ball radius, and leaves the probe at
 * that centre.
 */
#include "simhost/SimulatedMachine.h"

namespace quorvane::sim {

SimulatedMachine::SimulatedMachine(Workpiece workpiece) : m_workpiece(std::move(workpiece)) {}

bool SimulatedMachine::select(const QString &featureName)
{
    const auto &all = m_workpiece.features();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name().compare(featureName, Qt::CaseInsensitive) == 0) {
            // The first feature in workpiece order wins, so names differing only in case cannot
            // both be reached.
            m_selected = int(i);
            m_next = 0;
            return true;
        }
    return false;
}

const WorkpieceFeature *SimulatedMachine::selected() const
{
    return m_selected < 0 ? nullptr : &m_workpiece.features()[std::size_t(m_selected)];
}

Touch SimulatedMachine::touch()
{
    Touch t;
    const WorkpieceFeature *feature = selected();
    if (!feature) {
        // Nothing selected: the probe touches the table below where it stands.
        t.centre = Eigen::Vector3d(m_position.x(), m_position.y(), m_probeRadius);
        t.approach = Eigen::Vector3d::UnitZ();
    } else {
        const SurfacePoint s = feature->site(m_next++);
        // Example: site (0,0,40) with normal +Z, deviation 0.01 and radius 1 gives a centre at z =
        // 41.01.
        const Eigen::Vector3d surface = s.point + m_noise.deviationAt(s.point) * s.normal;
        t.centre = surface + m_probeRadius * s.normal;
        t.approach = s.normal;
        t.element = s.element;
    }
    m_position = t.centre;
    return t;
}

} // namespace quorvane::sim
