#pragma once

#include <QTemporaryDir>

// Gives a test its own data root (caches, documents, settings, log) and a real clock, and
// takes both away again when it ends. Create one per test function or per test case object.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
