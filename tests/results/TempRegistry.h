#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points QUORVANE_REGISTRY at a fresh store in a temporary directory for the lifetime of the
// object, so that a test reads only the keys it wrote itself.
class TempRegistry {
public:
    TempRegistry()
        : m_hadPrevious(qEnvironmentVariableIsSet("QUORVANE_REGISTRY")), m_previous(qgetenv("QUORVANE_REGISTRY"))
    {
        qputenv("QUORVANE_REGISTRY", m_dir.filePath(QStringLiteral("registry.sqlite")).toUtf8());
    }
    ~TempRegistry()
    {
        if (m_hadPrevious)
            qputenv("QUORVANE_REGISTRY", m_previous);
        else
            qunsetenv("QUORVANE_REGISTRY");
    }
    TempRegistry(const TempRegistry &) = delete;
    TempRegistry &operator=(const TempRegistry &) = delete;

private:
    QTemporaryDir m_dir;
    bool m_hadPrevious;
    QByteArray m_previous;
};
