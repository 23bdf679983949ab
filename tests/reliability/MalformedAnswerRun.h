#pragma once

#include "LoaderOperation.h"
#include "MalformedAnswers.h"

#include <QList>
#include <QObject>
#include <memory>

class PortalStub;

// Runs the malformed-answer table of some loaders' operations: one row per operation and
// answer. Each row starts from an empty data root with a good answer in the cache (a read) or
// a file in the loader's folder (a write), has the stub send the malformed answer, and checks
// what the delegate heard and what the cache holds once the loader has gone.
class MalformedAnswerRun
{
public:
    // Adds the rows to the current _data function: columns "operation" (an index into `ops`)
    // and "answer".
    static void addRows(const QList<LoaderOperation> &ops);
    // Runs the current row; failures are reported through QTest.
    static void runRow(PortalStub &portal, const QList<LoaderOperation> &ops);
    // The inputs every operation gets: a site on the stub (its search host too) and a user.
    static LoaderInputs inputsFor(const PortalStub &portal);
};

// A test of the malformed-answer table of the operations it is given, against one portal stub.
class MalformedAnswerTest : public QObject
{
    Q_OBJECT

public:
    explicit MalformedAnswerTest(QList<LoaderOperation> ops);
    ~MalformedAnswerTest() override;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void answers_data();
    void answers();

private:
    std::unique_ptr<PortalStub> m_portal;
    QList<LoaderOperation> m_ops;
};
