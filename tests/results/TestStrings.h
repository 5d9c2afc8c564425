#pragma once

#include "TempRegistry.h"

#include "platform/RegEntry.h"
#include "platform/ResStrings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Localized texts for a test: a registry of its own whose installation directory holds an English
// table of block 40000 with distinct texts, and lookups enabled in English. (A table found in the
// program's directory is read first; the tests compare with GetResString, so either will do.)
class TestStrings {
public:
    TestStrings()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Bin"));
        QFile table(m_dir.filePath(QStringLiteral("Bin/ENU40000.strings")));
        if (table.open(QIODevice::WriteOnly)) {
            for (int id = 40061; id <= 40074; ++id)
                table.write(QStringLiteral("%1 = \"text %1\"\n").arg(id).toUtf8());
        }
        table.close();
        quorvane::RegEntry common;
        common.CreateKey(QStringLiteral("Common"));
        common.SetString(QStringLiteral("InstallDirectory"), m_dir.path());
        quorvane::InitResStrings();
        quorvane::SetResLanguage(1033);
    }
    ~TestStrings() { quorvane::ShutdownResStrings(); }
    TestStrings(const TestStrings &) = delete;
    TestStrings &operator=(const TestStrings &) = delete;

private:
    quorvane::test::TempRegistry m_registry;
    QTemporaryDir m_dir;
};
