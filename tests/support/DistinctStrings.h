#pragma once

#include "platform/RegEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvane::test {

// String tables in which every identifier has a text of its own, "text <id> [%0%|%1%]" in
// English and "Text <id> [%0%|%1%]" in German, installed below the "InstallDirectory" of the
// current registry. A test then asserts the literal text, so a message shown with the wrong
// number (41025 for 41026, title 40071 for 40095) fails, and the placeholders show which
// arguments were filled in. Needs a registry of the test's own (TempRegistry) to live longer.
class DistinctStrings {
public:
    DistinctStrings()
    {
        EXPECT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("Bin"));
        for (const char *language : {"ENU", "DEU"}) {
            for (int block : {40000, 41000, 112000})
                writeTable(QString::fromLatin1(language), block);
        }
        RegEntry common;
        common.CreateKey(QStringLiteral("Common"));
        common.SetString(QStringLiteral("InstallDirectory"), m_dir.path());
    }
    DistinctStrings(const DistinctStrings &) = delete;
    DistinctStrings &operator=(const DistinctStrings &) = delete;

    // The English text of `id` with its placeholders as a call without arguments leaves them.
    static QString text(int id) { return QStringLiteral("text ") + QString::number(id) + QStringLiteral(" [%0%|%1%]"); }
    // The English text of `id` with %0% and %1% filled in.
    static QString text(int id, const QString &arg0, const QString &arg1 = QStringLiteral("%1%"))
    {
        return QStringLiteral("text ") + QString::number(id) + QStringLiteral(" [") + arg0 + u'|' + arg1 + u']';
    }

private:
    void writeTable(const QString &language, int block)
    {
        QFile table(m_dir.filePath(QStringLiteral("Bin/%1%2.strings").arg(language).arg(block)));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        const QString word = language == u"DEU" ? QStringLiteral("Text") : QStringLiteral("text");
        QByteArray content;
        for (int id = block; id < block + 1000; ++id)
            content += (QString::number(id) + QStringLiteral(" = \"") + word + u' ' + QString::number(id)
                        + QStringLiteral(" [%0%|%1%]\"\n")).toUtf8();
        table.write(content);
    }

    QTemporaryDir m_dir;
};

} // namespace quorvane::test
