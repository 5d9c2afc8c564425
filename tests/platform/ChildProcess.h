#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quorvane::test {

// Runs one test of this same program in child processes, for checks that need two processes
// working on the same file at once. The child test reads its role from QUORVANE_CHILD_ROLE and
// skips itself when that is not set.
inline void runChildren(const QString &testName, const std::vector<QString> &roles,
                        const QProcessEnvironment &extra = {})
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString &role : roles) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        env.insert(QStringLiteral("QUORVANE_CHILD_ROLE"), role);
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=") + testName, QStringLiteral("--gtest_brief=1")});
        ASSERT_TRUE(child->waitForStarted(10000));
        children.push_back(std::move(child));
    }
    for (auto &child : children) {
        ASSERT_TRUE(child->waitForFinished(120000));
        const QByteArray out = child->readAllStandardOutput();
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child->exitCode(), 0) << out.constData();
    }
}

inline QString childRole() { return qEnvironmentVariable("QUORVANE_CHILD_ROLE"); }

} // namespace quorvane::test
