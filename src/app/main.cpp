#include "config_files.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "ZEV+ " << zev::cfg::programVersion() << '\n';
    return 0;
}
