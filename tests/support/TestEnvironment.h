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

    // Writes config.plist into the data root for a portal at that address (the site's name
    // "城市新闻网", its pages under the same address, the sample key) and makes it the one read.
    // The search host is written only when one is given (an empty one too); by default the
    // configuration names none. False, with nothing changed, when it cannot be written.
    [[nodiscard]] bool usePortal(const QString &baseUrl, const QString &siteId = QStringLiteral("7"),
                                 const QString &searchHost = QString()) const;

private:
    QTemporaryDir m_dir;
};
