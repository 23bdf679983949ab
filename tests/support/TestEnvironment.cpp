#include "TestEnvironment.h"

#include "Clock.h"
#include "Folders.h"
#include "Log.h"
#include "MainQueue.h"

TestEnvironment::TestEnvironment()
{
    Folders::setDataRoot(m_dir.path());
    Clock::setNow(QDateTime());
    Log::setQuiet(true);
}

TestEnvironment::~TestEnvironment()
{
    Clock::setNow(QDateTime());
    MainQueue::setTimeScale(1.0);
    Folders::setDataRoot(QString());
}
