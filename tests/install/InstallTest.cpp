// Installs the build into a temporary prefix, as `cmake --install` does for an
// administrator, and starts the installed programs from there.
#include "TempFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
            const QString& workDir = {}, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, args);
    Outcome result;
    if (!p.waitForStarted(30000)) {
        result.err = QStringLiteral("cannot start %1").arg(program);
        return result;
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(180000);
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(p.readAllStandardError());
    return result;
}

// A program started in the background and killed at the end of the test.
class Started {
public:
    Started(const QString& program, const QProcessEnvironment& env)
    {
        process_.setProcessEnvironment(env);
        process_.start(program, {});
        process_.waitForStarted(30000);
    }
    ~Started()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    bool running()
    {
        process_.waitForFinished(0); // notices an end without an event loop
        return process_.state() == QProcess::Running;
    }
    QString procFile(const char* name) const
    {
        return QStringLiteral("/proc/%1/%2").arg(process_.processId()).arg(QLatin1String(name));
    }
    // True when the running program has mapped the file `path` (a library
    // it loaded).
    bool hasMapped(const QString& path) const
    {
        QFile maps(procFile("maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (QString::fromLocal8Bit(line).trimmed().endsWith(QLatin1Char(' ') + path))
                return true;
        return false;
    }
    // Waits until the program has settled: asleep, with the same processor
    // time, for a second (it waits in its event loop, on a window or a
    // message box; a program that waits for the processor is not asleep).
    // False when it ends first.
    bool waitUntilIdle()
    {
        QElapsedTimer clock;
        clock.start();
        QElapsedTimer quiet;
        qint64 quietTicks = -1;
        while (clock.elapsed() < 120000) {
            QThread::msleep(200);
            if (!running())
                return false;
            const auto [state, ticks] = cpuState();
            if (state != 'S' || ticks != quietTicks) {
                quietTicks = state == 'S' ? ticks : -1;
                quiet.start();
            } else if (quiet.elapsed() >= 1000) {
                return true;
            }
        }
        return false;
    }
    // The folder the running program sees as its own.
    QString programFolder() const { return QFileInfo(QFileInfo(procFile("exe")).symLinkTarget()).path(); }
    // How the program ended, if it did, and what it wrote to stderr.
    QString errors()
    {
        process_.waitForFinished(0);
        QString report = QString::fromLocal8Bit(process_.readAllStandardError());
        if (process_.state() == QProcess::NotRunning)
            report.prepend(QStringLiteral("ended with %1 (%2)\n")
                               .arg(process_.exitCode())
                               .arg(process_.exitStatus() == QProcess::NormalExit ? "exit" : "crash"));
        return report;
    }

private:
    // The process state letter and its processor time in ticks.
    std::pair<char, qint64> cpuState() const
    {
        QFile stat(procFile("stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return {'?', -1};
        const QByteArray text = stat.readAll();
        // Fields after the command name, which ends with the last ')'.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13 || fields[0].isEmpty())
            return {'?', -1};
        return {fields[0][0], fields[11].toLongLong() + fields[12].toLongLong()}; // state, utime + stime
    }

    QProcess process_;
};

class Installation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home()));
        const Outcome install = run(QStringLiteral(ZET_CMAKE_COMMAND),
                                    {QStringLiteral("--install"), QStringLiteral(ZET_BUILD_DIR),
                                     QStringLiteral("--prefix"), prefix()},
                                    environment());
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    }

    QString prefix() const { return folder_.file(QStringLiteral("prefix")); }
    QString home() const { return folder_.file(QStringLiteral("home")); }
    QString bin(const QString& name) const
    {
        return prefix() + QStringLiteral("/" ZET_INSTALL_BINDIR "/") + name;
    }
    QString programDir() const { return prefix() + QStringLiteral("/" ZET_INSTALL_PROGRAMDIR); }
    QString dataDir() const { return prefix() + QStringLiteral("/" ZET_INSTALL_DATADIR); }

    // A user with an empty home, no settings of any program and a display
    // that needs no server.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"ZET_REGISTRY", "ZET_DBCONFIG", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    QStringList homeContents() const
    {
        QStringList found;
        QDir dir(home());
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            found << info.fileName();
        return found;
    }

    zet::test::TempFolder folder_;
    QTemporaryDir runtime_;
};

TEST_F(Installation, PutsTheProgramsBesideTheirHelpFileAndLinksThemIntoBin)
{
    EXPECT_TRUE(homeContents().isEmpty()) << homeContents().join(' ').toStdString();

    for (const char* name : {"ZET", "Lineprobe", "restructure"}) {
        const QFileInfo link(bin(QString::fromLatin1(name)));
        ASSERT_TRUE(link.isSymLink()) << name;
        // Relative, so that the tree can be moved as a whole.
        char target[4096] = {};
        const ssize_t length =
            ::readlink(QFile::encodeName(link.filePath()).constData(), target, sizeof target - 1);
        ASSERT_GT(length, 0);
        EXPECT_TRUE(QDir::isRelativePath(QFile::decodeName(target))) << target;
        EXPECT_EQ(QFileInfo(link.canonicalFilePath()).path(), QFileInfo(programDir()).canonicalFilePath());
        EXPECT_TRUE(QFileInfo(link.canonicalFilePath()).isExecutable()) << name;
    }
    EXPECT_TRUE(QFileInfo(programDir() + QStringLiteral("/ZET_Help.chm")).isFile());
    for (const char* name : {"ZETSetAdminPassword", "zet-demo-setup", "zet-demo-logger"})
        EXPECT_TRUE(QFileInfo(bin(QString::fromLatin1(name))).isExecutable()) << name;
    for (const char* package : {"zet", "zet-demo"}) {
        QFile copyright(dataDir() + QStringLiteral("/doc/%1/copyright").arg(QLatin1String(package)));
        ASSERT_TRUE(copyright.open(QIODevice::ReadOnly)) << package;
        EXPECT_TRUE(copyright.readAll().startsWith("Format: https://www.debian.org/doc/packaging-manuals/"
                                                   "copyright-format/1.0/"))
            << package;
    }

    // The machine-wide settings folder: only its owner may write to it.
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(prefix() + QStringLiteral("/etc/Orvel")).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_TRUE(QDir(prefix() + QStringLiteral("/etc/Orvel")).isEmpty());
}

TEST_F(Installation, DesktopEntriesAreValidAndNameInstalledProgramsAndIcons)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (package desktop-file-utils) is missing";

    const QDir applications(dataDir() + QStringLiteral("/applications"));
    const QStringList entries =
        applications.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    ASSERT_EQ(entries,
              (QStringList{QStringLiteral("zet-lineprobe.desktop"), QStringLiteral("zet-restructure.desktop"),
                           QStringLiteral("zet.desktop")}));
    QStringList programs;
    for (const QString& entry : entries) {
        const QString path = applications.filePath(entry);
        const Outcome check = run(validator, {path}, environment());
        EXPECT_EQ(check.exitCode, 0) << entry.toStdString();
        EXPECT_EQ(check.out + check.err, QString()) << entry.toStdString();

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QString exec;
        QString icon;
        QString windowClass;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Exec=")))
                exec = line.mid(5);
            else if (line.startsWith(QLatin1String("Icon=")))
                icon = line.mid(5);
            else if (line.startsWith(QLatin1String("StartupWMClass=")))
                windowClass = line.mid(15);
        }
        programs << exec;
        // The class of the program's windows (its application name), by
        // which a desktop ties a window to its entry.
        const std::map<QString, QString> classes = {
            {QStringLiteral("ZET"), QStringLiteral("Orvel Steam Analyzer")},
            {QStringLiteral("Lineprobe"), QStringLiteral("Orvel Lineprobe")},
            {QStringLiteral("restructure"), QStringLiteral("Paradox Table Utility")}};
        EXPECT_EQ(windowClass, classes.count(exec) ? classes.at(exec) : QString()) << entry.toStdString();
        EXPECT_TRUE(QFileInfo(bin(exec)).isExecutable()) << entry.toStdString() << ": " << exec.toStdString();
        EXPECT_TRUE(QFileInfo(dataDir() + QStringLiteral("/icons/hicolor/scalable/apps/") + icon +
                              QStringLiteral(".svg"))
                        .isFile())
            << entry.toStdString() << ": " << icon.toStdString();
    }
    programs.sort();
    EXPECT_EQ(programs, (QStringList{QStringLiteral("Lineprobe"), QStringLiteral("ZET"),
                                     QStringLiteral("restructure")}));
}

// An X server of the test's own (Xvfb) on a free display number, ended with
// the object.
class XServer {
public:
    XServer()
    {
        for (int n = 90 + int(::getpid() % 200); n < 400 && display_.isEmpty(); ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                continue;
            const QString name = QStringLiteral(":%1").arg(n);
            // -noreset: by default the server resets when its last client
            // leaves and refuses connections meanwhile, so a program started
            // just after the previous one ended could find no display.
            server_.start(QStringLiteral("Xvfb"), {name, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                   QStringLiteral("-noreset"), QStringLiteral("-screen"),
                                                   QStringLiteral("0"), QStringLiteral("1024x768x24")});
            if (!server_.waitForStarted(10000))
                return;
            QElapsedTimer waited;
            waited.start();
            while (server_.state() == QProcess::Running && waited.elapsed() < 20000) {
                xcb_connection_t* c = xcb_connect(name.toLatin1().constData(), nullptr);
                const bool up = xcb_connection_has_error(c) == 0;
                xcb_disconnect(c);
                if (up) {
                    display_ = name;
                    break;
                }
                server_.waitForFinished(50);
            }
            if (display_.isEmpty() && server_.state() != QProcess::NotRunning) {
                server_.kill();
                server_.waitForFinished(10000);
            }
        }
    }
    ~XServer()
    {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(10000)) {
                server_.kill();
                server_.waitForFinished(10000);
            }
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const QString& display() const { return display_; }

    // The class part of WM_CLASS of every shown top-level window.
    QStringList windowClasses() const
    {
        QStringList classes;
        xcb_connection_t* c = xcb_connect(display_.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(c) == 0) {
            const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
            const xcb_window_t* windows = tree ? xcb_query_tree_children(tree) : nullptr;
            for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
                xcb_get_window_attributes_reply_t* attributes =
                    xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windows[i]), nullptr);
                const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(attributes);
                if (!shown)
                    continue;
                xcb_get_property_reply_t* property = xcb_get_property_reply(
                    c, xcb_get_property(c, 0, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
                    nullptr);
                if (property) {
                    // "instance\0class\0"
                    const QList<QByteArray> parts =
                        QByteArray(static_cast<const char*>(xcb_get_property_value(property)),
                                   xcb_get_property_value_length(property))
                            .split('\0');
                    if (parts.size() >= 2)
                        classes << QString::fromLocal8Bit(parts[1]);
                }
                std::free(property);
            }
            std::free(tree);
        }
        xcb_disconnect(c);
        return classes;
    }

private:
    QProcess server_;
    QString display_;
};

// Each installed program started on a real X server: the class of its
// windows, as a desktop reads it, is the one its desktop entry names.
TEST_F(Installation, DesktopEntriesNameTheWindowClassOfTheirPrograms)
{
    XServer x;
    ASSERT_FALSE(x.display().isEmpty()) << "Xvfb (package xvfb) did not start";
    const QDir applications(dataDir() + QStringLiteral("/applications"));
    for (const QString& entry :
         applications.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        SCOPED_TRACE(entry.toStdString());
        QFile file(applications.filePath(entry));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QString exec;
        QString windowClass;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("Exec=")))
                exec = line.mid(5);
            else if (line.startsWith(QLatin1String("StartupWMClass=")))
                windowClass = line.mid(15);
        }
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("DISPLAY"), x.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        Started program(bin(exec), env);
        QStringList classes;
        QElapsedTimer waited;
        waited.start();
        while (classes.isEmpty() && program.running() && waited.elapsed() < 60000) {
            QThread::msleep(100);
            classes = x.windowClasses();
        }
        ASSERT_FALSE(classes.isEmpty()) << exec.toStdString() << " showed no window\n"
                                        << program.errors().toStdString();
        classes.removeDuplicates();
        EXPECT_EQ(classes, QStringList{windowClass}) << exec.toStdString();
    }
}

TEST_F(Installation, SetUpCommandsExplainThemselvesAndTakeNoOptionForAFile)
{
    const QString work = folder_.file(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(work));
    for (const char* name : {"ZETSetAdminPassword", "zet-demo-setup"}) {
        for (const char* option : {"--help", "-h"}) {
            const Outcome help = run(bin(QString::fromLatin1(name)), {QString::fromLatin1(option)},
                                     environment(), work, "secret\n");
            EXPECT_EQ(help.exitCode, 0) << name << " " << option << help.err.toStdString();
            EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: %1").arg(QLatin1String(name))))
                << help.out.toStdString();
            EXPECT_GT(help.out.count(QLatin1Char('\n')), 5) << name;
        }
        const Outcome unknown = run(bin(QString::fromLatin1(name)), {QStringLiteral("--frobnicate")},
                                    environment(), work, "secret\n");
        EXPECT_EQ(unknown.exitCode, 2) << name;
        EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("usage: "))) << unknown.err.toStdString();
    }
    // Nothing was written: not a settings file named after the option, not a
    // demo vessel, nothing into the home folder.
    EXPECT_TRUE(QDir(work).isEmpty());
    EXPECT_TRUE(homeContents().isEmpty()) << homeContents().join(' ').toStdString();
}

// A settings file named in a folder that is not there: refused before the
// word is asked for, nothing created.
TEST_F(Installation, SetAdminPasswordRefusesAFolderThatDoesNotExist)
{
    const QString missing = folder_.file(QStringLiteral("no/such/dir"));
    const Outcome set = run(bin(QStringLiteral("ZETSetAdminPassword")), {missing + QStringLiteral("/x.ini")},
                            environment(), {}, "fendox\n");
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.err,
              QStringLiteral("ZETSetAdminPassword: the folder %1 does not exist; nothing was written.\n")
                  .arg(missing));
    EXPECT_FALSE(QFileInfo::exists(folder_.file(QStringLiteral("no"))));

    // An existing folder is written as before.
    const QString settings = folder_.file(QStringLiteral("x.ini"));
    const Outcome ok =
        run(bin(QStringLiteral("ZETSetAdminPassword")), {settings}, environment(), {}, "fendox\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(QFileInfo(settings).isFile());
}

// A program on a terminal of its own (a pseudo-terminal), as an
// administrator starts it in a shell.
class OnTerminal {
public:
    OnTerminal(const QString& program, const QStringList& args)
    {
        const QByteArray path = QFile::encodeName(program);
        std::vector<QByteArray> bytes{path};
        for (const QString& a : args)
            bytes.push_back(QFile::encodeName(a));
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execv(path.constData(), argv.data());
            ::_exit(127);
        }
    }
    ~OnTerminal()
    {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0)
            ::close(master_);
    }
    bool started() const { return pid_ > 0 && master_ >= 0; }
    // Reads what the terminal shows until `wanted` has appeared, or the
    // program has closed it.
    bool waitFor(const QByteArray& wanted)
    {
        while (!shown.contains(wanted)) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 120000) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0)
                return false; // the program has ended (EIO)
            shown.append(buffer, qsizetype(n));
        }
        return true;
    }
    void type(const QByteArray& line)
    {
        ASSERT_EQ(::write(master_, line.constData(), size_t(line.size())), line.size());
    }
    int exitCode()
    {
        waitFor(QByteArray("\x01never\x02"));
        int status = 0;
        if (::waitpid(pid_, &status, 0) != pid_)
            return -1;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return status_;
    }

    QByteArray shown;

private:
    int master_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
};

// On a terminal the password is asked for twice and never shown; two
// different entries change nothing.
TEST_F(Installation, SetAdminPasswordAsksTwiceWithoutEchoOnATerminal)
{
    const QString settings = folder_.file(QStringLiteral("registry.ini"));
    {
        OnTerminal differ(bin(QStringLiteral("ZETSetAdminPassword")), {settings});
        ASSERT_TRUE(differ.started());
        ASSERT_TRUE(differ.waitFor("Administrator password: ")) << differ.shown.toStdString();
        differ.type("fendox\n");
        ASSERT_TRUE(differ.waitFor("Administrator password again: ")) << differ.shown.toStdString();
        differ.type("fendix\n");
        EXPECT_EQ(differ.exitCode(), 1);
        EXPECT_TRUE(differ.shown.contains("The two entries differ")) << differ.shown.toStdString();
        EXPECT_FALSE(differ.shown.contains("fend")) << differ.shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(settings));
    }
    OnTerminal same(bin(QStringLiteral("ZETSetAdminPassword")), {settings});
    ASSERT_TRUE(same.started());
    ASSERT_TRUE(same.waitFor("Administrator password: ")) << same.shown.toStdString();
    same.type("fendox\n");
    ASSERT_TRUE(same.waitFor("Administrator password again: ")) << same.shown.toStdString();
    same.type("fendox\n");
    EXPECT_EQ(same.exitCode(), 0) << same.shown.toStdString();
    EXPECT_FALSE(same.shown.contains("fendox")) << same.shown.toStdString();
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(file.readAll())
                    .contains(QStringLiteral("AdminPasswordKdf="), Qt::CaseInsensitive));
}

// The installed generator writes a demo vessel with the installed ship
// library; the installed ZET, started through its link in bin, gets past
// the help file check of its main window (a missing file would hold it in a
// message box) and loads the vessel's library.
TEST_F(Installation, InstalledZetStartsOnTheInstalledDemoVessel)
{
    const QString vessel = folder_.file(QStringLiteral("vessel"));
    const Outcome setup = run(bin(QStringLiteral("zet-demo-setup")), {vessel}, environment());
    ASSERT_EQ(setup.exitCode, 0) << setup.err.toStdString();
    EXPECT_FALSE(setup.err.contains(QLatin1String("warning"))) << setup.err.toStdString();

    const QString library = vessel + QStringLiteral("/data/ZETLibShip.dll");
    QFile copied(library);
    QFile installed(programDir() + QStringLiteral("/demo/ZETLibShip.dll"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copied.readAll() == installed.readAll());

    const QString registry = vessel + QStringLiteral("/registry.ini");
    const Outcome password =
        run(bin(QStringLiteral("ZETSetAdminPassword")), {registry}, environment(), {}, "fendox\n");
    ASSERT_EQ(password.exitCode, 0) << password.err.toStdString();

    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZET_REGISTRY"), registry);
    env.insert(QStringLiteral("ZET_DBCONFIG"), vessel + QStringLiteral("/dbconfig.ini"));
    Started zet(bin(QStringLiteral("ZET")), env);
    ASSERT_TRUE(zet.waitUntilIdle()) << zet.errors().toStdString();
    EXPECT_TRUE(zet.hasMapped(QFileInfo(library).canonicalFilePath()));
    EXPECT_EQ(zet.programFolder(), QFileInfo(programDir()).canonicalFilePath());
    EXPECT_TRUE(QFileInfo(zet.programFolder() + QStringLiteral("/ZET_Help.chm")).isFile());
    EXPECT_TRUE(zet.running());
}

// Lineprobe and restructure start from bin and keep running; ZET with no
// settings and no aliases file at all shows why it cannot open its tables
// and waits for the user instead of ending.
TEST_F(Installation, ProgramsStartForANewUserWithoutSettings)
{
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("ZET_REGISTRY"), folder_.file(QStringLiteral("no-such-folder/registry.ini")));
    Started zet(bin(QStringLiteral("ZET")), env);
    Started lineprobe(bin(QStringLiteral("Lineprobe")), env);
    Started restructure(bin(QStringLiteral("restructure")), env);
    for (Started* program : {&zet, &lineprobe, &restructure})
        ASSERT_TRUE(program->waitUntilIdle()) << program->errors().toStdString();
    for (Started* program : {&zet, &lineprobe, &restructure}) {
        EXPECT_TRUE(program->running()) << program->errors().toStdString();
        EXPECT_EQ(program->programFolder(), QFileInfo(programDir()).canonicalFilePath());
    }
}

} // namespace
