// Set-up command: stores the administrator password in the settings file.
//   ZETSetAdminPassword [settings-file] < word
// The word is read from the first line of standard input (so it shows in no
// process list); its accepted spellings (lower case, first letter capital,
// upper case) are stored as salted digests. Without a file argument the file
// is the one the analyser reads (ZET_REGISTRY or the per-user default).
#include "zet/common/Error.h"
#include "zet/data/AdministratorPassword.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() > 2) {
        std::fputs("usage: ZETSetAdminPassword [settings-file] < word\n", stderr);
        return 2;
    }
    const QString path = args.size() == 2 ? args[1] : zet::data::RegistryFilePath();
    QTextStream in(stdin);
    QString word = in.readLine();
    if (word.endsWith(QLatin1Char('\r')))
        word.chop(1);
    try {
        zet::data::WriteAdministratorPassword(path, zet::data::AdministratorPasswordSpellings(word));
    } catch (const zet::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
