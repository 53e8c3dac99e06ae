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

namespace {

void printUsage(std::FILE* to)
{
    std::fputs("usage: ZETSetAdminPassword [settings-file] < word\n", to);
}

void printHelp()
{
    printUsage(stdout);
    std::printf("\n"
                "Stores the administrator password of the analyser ZET (the password that\n"
                "Shift+Alt+F9 asks for) in its settings file. The word is read from the\n"
                "first line of standard input, so it shows in no process list:\n"
                "\n"
                "  sudo ZETSetAdminPassword %s\n"
                "\n"
                "The word is accepted in lower case, with a capital first letter and in upper\n"
                "case. Only slowly derived keys (%s, %d rounds, a random salt)\n"
                "are stored; a password stored before is replaced and every other setting\n"
                "of the file is kept.\n"
                "\n"
                "Without a settings file the file is the one ZET reads: $ZET_REGISTRY when it\n"
                "is set, else %s when it exists, else\n"
                "~/.config/Orvel/registry.ini.\n"
                "\n"
                "  -h, --help  show this text\n",
                zet::data::MachineRegistryFile, zet::data::AdminPasswordKdfName,
                zet::data::AdminPasswordIterations, zet::data::MachineRegistryFile);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        printHelp();
        return 0;
    }
    if (args.size() > 2 || (args.size() == 2 && args[1].startsWith(QLatin1Char('-')))) {
        printUsage(stderr);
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
