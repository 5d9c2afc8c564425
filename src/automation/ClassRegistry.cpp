/*
 * Keeps one process-wide table from class name to factory, plus a list of providers, all guarded
 * by one mutex, and creates objects by name. create asks the caller's client provider first, then
 * a registered factory (names matched without case), then the providers in the order they were
 * added. Registration pairs two registerClass calls: its constructor keeps the factory it
 * displaced, and its destructor registers that one again.
 */
#include "automation/ClassRegistry.h"

#include "automation/AutomationError.h"

#include <algorithm>

namespace quorvane {

ClassRegistry &ClassRegistry::instance()
{
    // A function-local static is built once, on first use, and the language makes that
    // initialisation thread-safe.
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::Factory ClassRegistry::registerClass(const QString &progId, Factory factory)
{
    std::lock_guard lock(m_mutex);
    Factory previous;
    auto it = m_factories.find(progId);
    if (it != m_factories.end()) {
        previous = std::move(it->second);
        m_factories.erase(it);
    }
    // An empty factory leaves the name unregistered, so registering an empty previous factory
    // removes the class.
    if (factory)
        m_factories.emplace(progId, std::move(factory));
    return previous;
}

void ClassRegistry::unregisterClass(const QString &progId)
{
    std::lock_guard lock(m_mutex);
    m_factories.erase(progId);
}

void ClassRegistry::addProvider(std::shared_ptr<ClassProvider> provider)
{
    std::lock_guard lock(m_mutex);
    m_providers.push_back(std::move(provider));
}

void ClassRegistry::removeProvider(const std::shared_ptr<ClassProvider> &provider)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_providers, provider);
}

bool ClassRegistry::isRegistered(QStringView progId) const
{
    std::lock_guard lock(m_mutex);
    if (m_factories.count(progId.toString()))
        return true;
    return std::any_of(m_providers.begin(), m_providers.end(),
                       [&](const auto &p) { return p->provides(progId); });
}

DispatchPtr ClassRegistry::create(QStringView progId, const std::shared_ptr<ClassProvider> &client) const
{
    Factory factory;
    std::shared_ptr<ClassProvider> provider;
    // A client that provides the name wins even over a factory registered under it.
    if (client && client->provides(progId)) {
        provider = client;
    } else {
        std::lock_guard lock(m_mutex);
        if (auto it = m_factories.find(progId.toString()); it != m_factories.end())
            factory = it->second;
        else
            for (const auto &p : m_providers)
                if (p->provides(progId)) {
                    // Copying the shared_ptr keeps the provider alive after the lock is released,
                    // even if removeProvider runs meanwhile.
                    provider = p;
                    break;
                }
    }
    // The factory runs unlocked: creating an object may create others.
    DispatchPtr object;
    try {
        if (factory)
            object = factory();
        else if (provider)
            object = provider->create(progId);
    } catch (AutomationError &e) {
        // An AutomationError keeps its own code and only gains this class name as its source when
        // it has none.
        e.setSourceIfEmpty(progId.toString());
        throw;
    } catch (const std::exception &e) {
        throw AutomationError(errors::CannotCreateObject, progId.toString(), QString::fromUtf8(e.what()));
    }
    // A factory or provider that returns null fails like a class nobody provides.
    if (!object)
        AutomationError::raise(errors::CannotCreateObject, progId.toString());
    return object;
}

QStringList ClassRegistry::progIds() const
{
    std::lock_guard lock(m_mutex);
    QStringList ids;
    for (const auto &[id, f] : m_factories)
        ids << id;
    for (const auto &p : m_providers)
        ids << p->progIds();
    ids.sort(Qt::CaseInsensitive);
    // removeDuplicates compares with case, so the same name spelled differently by two sources
    // stays listed twice.
    ids.removeDuplicates();
    return ids;
}

ClassRegistry::Registration::Registration(QString progId, Factory factory) : m_progId(std::move(progId))
{
    m_previous = ClassRegistry::instance().registerClass(m_progId, std::move(factory));
}

ClassRegistry::Registration::~Registration()
{
    // If nothing was registered before, m_previous is empty, and this erases the entry.
    ClassRegistry::instance().registerClass(m_progId, std::move(m_previous));
}

// Uses whatever the client slot holds at the moment of the call.
DispatchPtr createObject(QStringView progId) { return createObject(progId, ClassRegistry::instance().clientClasses()); }

DispatchPtr createObject(QStringView progId, const std::shared_ptr<ClassProvider> &client)
{
    return ClassRegistry::instance().create(progId, client);
}

} // namespace quorvane
