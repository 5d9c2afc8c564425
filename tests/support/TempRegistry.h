#pragma once

#include "automation/ScopedOverride.h"
#include "platform/RegistryStore.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::test {

// Installs a fresh store in a temporary directory for the lifetime of the object, so that no
// test reads or writes the user's own store. A child process of a two-process test gets the
// path through QUORVANE_REGISTRY and installs it with RegistryStore::installDefault().
class TempRegistry {
public:
    TempRegistry() { EXPECT_TRUE(m_dir.isValid()); }
    TempRegistry(const TempRegistry &) = delete;
    TempRegistry &operator=(const TempRegistry &) = delete;

    const QString &path() const { return m_path; }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("registry.sqlite"));
    ScopedOverride<QString> m_installed{RegistryStore::installedPath(), m_path};
};

} // namespace quorvane::test
