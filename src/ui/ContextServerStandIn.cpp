/*
 * ContextServerStandIn answers GetContext from state held in a Shared object. It records every
 * requested name and returns a context only for the name its current answer selects. Every server
 * the factory makes captures the same Shared, so changing answer affects all later calls. Servers
 * and contexts each add one to alive while they exist, so a test can check that everything was
 * released. registerClass keeps the class for the whole process, while Scope registers it only for
 * its own lifetime.
 */
#include "ui/ContextServerStandIn.h"

#include "automation/Bind.h"

namespace quorvane {

namespace {

// A context handed out by the stand-in: it only has to exist.
class StandInContext : public DispatchObject<StandInContext> {
public:
    StandInContext(std::shared_ptr<ContextServerStandIn::Shared> shared, QString name)
        : m_shared(std::move(shared)), m_name(std::move(name))
    {
        // Each context holds the Shared too, so the counter stays valid even if the registration
        // ends first.
        ++m_shared->alive;
    }
    ~StandInContext() override { --m_shared->alive; }

    static const DispatchTable<StandInContext> &dispatchTable()
    {
        static const DispatchTable<StandInContext> table(QStringLiteral("_Context"), {
            Bind::get("Name", &StandInContext::m_name),
        });
        return table;
    }

private:
    std::shared_ptr<ContextServerStandIn::Shared> m_shared;
    QString m_name;
};

ClassRegistry::Factory factoryFor(const std::shared_ptr<ContextServerStandIn::Shared> &shared)
{
    // Captured by value: each server built through the registry shares this one Shared.
    return [shared] { return std::make_shared<ContextServerStandIn>(shared); };
}

} // namespace

const QString ContextServerStandIn::ProgId = QStringLiteral("Ostrel.Application");

ContextServerStandIn::ContextServerStandIn(std::shared_ptr<Shared> shared) : m_shared(std::move(shared))
{
    ++m_shared->alive;
}

ContextServerStandIn::~ContextServerStandIn() { --m_shared->alive; }

DispatchPtr ContextServerStandIn::GetContext(const QString &name)
{
    // Logged before matching, so names that get no context are recorded as well.
    m_shared->requests.append(name);
    const auto served = [&](QStringView context) { return name.compare(context, Qt::CaseInsensitive) == 0; };
    // With Answer::None neither branch matches, so every name returns null.
    if ((m_shared->answer == Answer::Online && served(u"Orlenda\\Online"))
        || (m_shared->answer == Answer::Offline && served(u"Orlenda\\Offline")))
        return std::make_shared<StandInContext>(m_shared, name);
    return nullptr;
}

const DispatchTable<ContextServerStandIn> &ContextServerStandIn::dispatchTable()
{
    static const DispatchTable<ContextServerStandIn> table(QStringLiteral("_Application"), {
        Bind::method("GetContext", &ContextServerStandIn::GetContext, {"name"}),
    });
    return table;
}

std::shared_ptr<ContextServerStandIn::Shared> ContextServerStandIn::registerClass(Answer answer)
{
    auto shared = std::make_shared<Shared>();
    shared->answer = answer;
    ClassRegistry::instance().registerClass(ProgId, factoryFor(shared));
    return shared;
}

// The aggregate order is answer, requests, alive. m_shared is declared before m_registration, so
// the factory receives a pointer that is already built.
ContextServerStandIn::Scope::Scope(Answer answer)
    : m_shared(std::make_shared<Shared>(Shared{answer, {}, 0})), m_registration(ProgId, factoryFor(m_shared))
{
}

} // namespace quorvane
