// Writes to a defaults domain in an endless loop, so that a test can kill it in the middle of a save.
// Each round stores a counter and a large blob derived from it; a reader can check that both agree.
#include "platform/Defaults.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Defaults defaults(QStringLiteral("writer"), QString::fromLocal8Bit(argv[1]));
    for (qint64 round = 0;; ++round) {
        defaults.setData(QStringLiteral("blob"), QByteArray(256 * 1024, char('a' + round % 26)));
        defaults.setInteger(QStringLiteral("round"), round);
        if (round == 1) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}
