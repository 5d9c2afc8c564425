// Compiled once as is (it must build) and once per REJECT_ case (each must not): a member whose
// type cannot cross the boundary, or whose names do not fit its parameters, is a compile error.
#include "automation/Bind.h"

#include <cstddef>

namespace quorvane {

class Target : public DispatchObject<Target> {
public:
    static const DispatchTable<Target> &dispatchTable();
    void count(int32_t) {}
    void size(std::size_t) {}
    unsigned flags() const { return 0; }
};

const DispatchTable<Target> &Target::dispatchTable()
{
    static const DispatchTable<Target> table(QStringLiteral("_Target"), {
        Bind::method("Count", &Target::count, {"n"}),
#if defined(REJECT_UnsupportedParameter)
        Bind::method("Size", &Target::size, {"n"}),
#elif defined(REJECT_UnsupportedResult)
        Bind::get("Flags", &Target::flags),
#elif defined(REJECT_WrongNameCount)
        Bind::method("Count2", &Target::count, {"n", "m"}),
#endif
    });
    return table;
}

} // namespace quorvane
