// Set-up command: stores the administrator password in the settings file.
//   ZETSetAdminPassword [settings-file] < word
// The word is read from the first line of standard input (so it shows in no
// process list); on a terminal it is asked for twice, without echo. Its
// accepted spellings (lower case, first letter capital, upper case) are
// stored as salted digests. Without a file argument the file is the one the
// analyser reads (ZET_REGISTRY or the per-user default).
#include "zet/common/Error.h"
#include "zet/data/AdministratorPassword.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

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
                "first line of standard input, so it shows in no process list; on a\n"
                "terminal it is asked for twice and not shown:\n"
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

// The terminal's settings while echo is off, put back on every way out
// (also on Ctrl+C or a hang-up, so that the shell gets its echo back).
struct termios savedTerminal;
volatile std::sig_atomic_t echoOff = 0;

void restoreEcho()
{
    if (echoOff) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
        echoOff = 0;
    }
}

void restoreAndRaise(int sig)
{
    restoreEcho();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Asks on the terminal with `prompt` and reads one line without echo; none
// at the end of input.
std::optional<QString> readHidden(const char* prompt)
{
    // Echo goes off before the prompt shows: what is typed as soon as the
    // prompt appears is never shown.
    if (::tcgetattr(STDIN_FILENO, &savedTerminal) == 0) {
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
            std::signal(sig, restoreAndRaise);
        if (::tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0)
            echoOff = 1;
    }
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    std::string line;
    bool got = false;
    for (int c; (c = std::fgetc(stdin)) != EOF;) {
        got = true;
        if (c == '\n')
            break;
        line += char(c);
    }
    restoreEcho();
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

// The word from standard input: on a terminal asked for twice, without
// echo; otherwise the first line, as a script hands it over.
std::optional<QString> readWord()
{
    if (::isatty(STDIN_FILENO)) {
        const std::optional<QString> first = readHidden("Administrator password: ");
        if (!first)
            return std::nullopt;
        const std::optional<QString> again = readHidden("Administrator password again: ");
        if (!again || *again != *first) {
            std::fputs("The two entries differ; the password is not changed.\n", stderr);
            return std::nullopt;
        }
        return first;
    }
    QTextStream in(stdin);
    QString word = in.readLine();
    if (word.endsWith(QLatin1Char('\r')))
        word.chop(1);
    return word;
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
    // A named file's folder must be there already: a mistyped folder would
    // otherwise be created and the password stored where no program reads it.
    if (args.size() == 2) {
        const QFileInfo file(path);
        if (!file.absoluteDir().exists()) {
            std::fprintf(stderr, "ZETSetAdminPassword: the folder %s does not exist; nothing was written.\n",
                         qPrintable(QDir::toNativeSeparators(file.absolutePath())));
            return 1;
        }
    }
    const std::optional<QString> word = readWord();
    if (!word)
        return 1;
    try {
        zet::data::WriteAdministratorPassword(path, zet::data::AdministratorPasswordSpellings(*word));
    } catch (const zet::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
