// libFuzzer's hooks for one target; PORTAL_FUZZ_ENTRY names its entry function.
#include "FuzzEntries.h"

#include "Log.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings about odd input are expected by the million; only a fatal one matters.
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", qPrintable(message));
        abort();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    (void)argc;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A data root of this process's own: caches and settings never leak into the user's.
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/portal-fuzz-XXXXXX"));
    qputenv("PORTAL_CLIENT_DATA_DIR", QFile::encodeName(root.path()));
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    // Never destroyed: taking Qt down at exit, after other globals have gone, crashes.
    new QApplication(qtArgc, qtArgv);
    qInstallMessageHandler(quietMessages);
    Log::setQuiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return PORTAL_FUZZ_ENTRY(data, size);
}
