// A second writer of a defaults domain, for the tests of writes by several processes.
//   vumo_defaults_writer <dir>                   writes in an endless loop, so that a test can kill it in the
//                                                middle of a save: each round stores a counter and a large blob
//                                                derived from it; a reader can check that both agree.
//   vumo_defaults_writer <dir> <prefix> <count>  stores <prefix>0 .. <prefix><count - 1> (each key its own
//                                                number), each through to the file before the next, and exits.
#include "platform/Defaults.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

[[noreturn]] void writeRounds(Defaults& defaults)
{
    for (qint64 round = 0;; ++round) {
        defaults.setData(QStringLiteral("blob"), QByteArray(256 * 1024, char('a' + round % 26)));
        defaults.setInteger(QStringLiteral("round"), round);
        defaults.flush();
        if (round == 1) {
            std::puts("writing");
            std::fflush(stdout);
        }
    }
}

int writeKeys(Defaults& defaults, const QString& prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        defaults.setInteger(prefix + QString::number(i), i);
        if (!defaults.flush())
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 4)
        return 2;
    Defaults defaults(QStringLiteral("writer"), QString::fromLocal8Bit(argv[1]));
    if (argc == 2)
        writeRounds(defaults);
    return writeKeys(defaults, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]).toInt());
}
