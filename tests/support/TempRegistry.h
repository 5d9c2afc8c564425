#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace quorvane::test {

// Points QUORVANE_REGISTRY at a fresh database in a temporary directory for the lifetime of the
// object, so that no test reads or writes the user's own store.
class TempRegistry {
public:
    TempRegistry()
        : m_previous(qgetenv("QUORVANE_REGISTRY")), m_hadPrevious(qEnvironmentVariableIsSet("QUORVANE_REGISTRY"))
    {
        EXPECT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("registry.sqlite"));
        qputenv("QUORVANE_REGISTRY", m_path.toUtf8());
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

    const QString &path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

private:
    QByteArray m_previous;
    bool m_hadPrevious;
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace quorvane::test
