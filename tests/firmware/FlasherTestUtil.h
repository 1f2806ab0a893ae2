#pragma once

#include "UFlasher.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <map>

// Sets environment variables for the child processes a test starts and puts
// the old values back when it goes.
class TEnvGuard
{
public:
    TEnvGuard() = default;
    TEnvGuard(const TEnvGuard &) = delete;
    TEnvGuard &operator=(const TEnvGuard &) = delete;

    // Each remembered variable is set back to its old value if it was set before, even if that
    // value was empty. A variable that was not set before is removed again.
    ~TEnvGuard()
    {
        for (const auto &[name, old] : FOld) {
            if (old.has)
                qputenv(name.constData(), old.value);
            else
                qunsetenv(name.constData());
        }
    }

    // Remember runs before the change so that the guard keeps the value from before it first
    // touched the name. The new value is stored in the local 8-bit encoding.
    void Set(const char *name, const QString &value)
    {
        Remember(name);
        qputenv(name, value.toLocal8Bit());
    }

    void Unset(const char *name)
    {
        Remember(name);
        qunsetenv(name);
    }

private:
    struct TOld
    {
        bool has = false;
        QByteArray value;
    };

    // Only the first Set or Unset of a name records anything, so Set, Set again and then
    // destruction still bring back the original. Both "is set" and the value are kept because an
    // unset variable and an empty one are different states.
    void Remember(const char *name)
    {
        const QByteArray key(name);
        if (FOld.count(key) == 0)
            FOld[key] = TOld{qEnvironmentVariableIsSet(name), qgetenv(name)};
    }

    std::map<QByteArray, TOld> FOld;
};

// What a flasher reported through its callbacks, and on which threads.
class TFlashRecorder
{
public:
    // The lambdas capture this, so the recorder must outlive any callback the flasher can still
    // make. Each report also records the calling thread, so tests can see which threads reported.
    void Attach(TFlasher &flasher)
    {
        flasher.SetOnLog([this](const QStringList &lines) {
            QMutexLocker lock(&FMutex);
            FSteps << lines;
            FThreads << QThread::currentThread();
        });
        flasher.SetOnProgress([this](int percent, const QString &file) {
            QMutexLocker lock(&FMutex);
            FProgress << percent;
            FFiles << file;
            FThreads << QThread::currentThread();
        });
    }

    // Like the other getters, it returns a copy taken under the lock, never a reference into data
    // a callback may be changing.
    QList<QStringList> Steps() const
    {
        QMutexLocker lock(&FMutex);
        return FSteps;
    }

    QList<int> Progress() const
    {
        QMutexLocker lock(&FMutex);
        return FProgress;
    }

    // The file each progress report named.
    QStringList Files() const
    {
        QMutexLocker lock(&FMutex);
        return FFiles;
    }

    // The threads the callbacks ran on.
    QSet<QThread *> Threads() const
    {
        QMutexLocker lock(&FMutex);
        return FThreads;
    }

    // Every log line of every step, in order.
    QStringList Lines() const
    {
        // Steps takes the lock once and returns a copy, and the flattening then runs on that copy
        // without holding the lock.
        QStringList all;
        for (const QStringList &step : Steps())
            all << step;
        return all;
    }

private:
    // It is mutable so that the const getters can lock it.
    mutable QMutex FMutex;
    QList<QStringList> FSteps;
    QList<int> FProgress;
    QStringList FFiles;
    // This is a set, so many reports from one thread count as one entry.
    QSet<QThread *> FThreads;
};

// One call of the stand-in tool as it recorded it.
struct TToolCall
{
    // Each field comes from the same-named key ("cwd", "pid", "args") of one logged JSON line. A
    // missing key gives an empty string or 0.
    QString Cwd;
    qint64 Pid = 0;
    QStringList Args;
};

// A work folder with the stand-in tool as ESP8266/esptool, the SDK images
// and a firmware image fw.bin, and the stand-in's variables cleared.
class TFlasherFixture
{
public:
    TFlasherFixture()
    {
        for (const char *name : {"FAKE_ESPTOOL_VERSION", "FAKE_ESPTOOL_OUTPUT", "FAKE_ESPTOOL_STDERR",
                                 "FAKE_ESPTOOL_LINES", "FAKE_ESPTOOL_EXIT", "FAKE_ESPTOOL_CRASH",
                                 "FAKE_ESPTOOL_HANG"})
            Env.Unset(name);
        Env.Set("FAKE_ESPTOOL_ARGS_LOG", ArgsLogPath());
        QDir(Work.path()).mkpath(TFlasher::FIRMWARES_DIR);
        WriteFile(TFlasher::BOOT_IMAGE, QByteArray(3856, '\xE9'));
        WriteFile(TFlasher::INIT_IMAGE, QByteArray(128, '\x05'));
        // QFile::open does not create folders, so this write depends on the mkpath call above.
        WriteFile(QStringLiteral("Firmwares/fw.bin"), QByteArray(300000, '\x42'));
    }

    QString Path() const { return Work.path(); }
    QString ArgsLogPath() const { return Logs.filePath(QStringLiteral("calls.jsonl")); }

    // Copies the stand-in to folder/name, executable.
    static bool InstallStandIn(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString target = QDir(folder).filePath(name);
        // The old target is removed first because QFile::copy fails when the target already
        // exists.
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(ZENTRIK_TEST_DATA "/fake_esptool.py"), target))
            return false;
        // The copy is given read, write and execute rights for the owner only.
        return QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool InstallTool() { return InstallStandIn(Work.filePath(QStringLiteral("ESP8266")), QStringLiteral("esptool")); }
    QString ToolPath() const { return Work.filePath(TFlasher::TOOL_PATH); }

    bool WriteFile(const QString &relativePath, const QByteArray &bytes)
    {
        QFile file(Work.filePath(relativePath));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // If the log file cannot be opened, for example because the tool never ran, the result is an
    // empty list. A line that is not a JSON object still yields a call, with an empty Cwd, Pid 0
    // and no args.
    QList<TToolCall> Calls() const
    {
        QList<TToolCall> calls;
        QFile file(ArgsLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return calls;
        // The newline after the last record leaves an empty last piece, which is skipped below.
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject call = QJsonDocument::fromJson(line).object();
            QStringList args;
            for (const QJsonValue &a : call.value(QStringLiteral("args")).toArray())
                args << a.toString();
            calls << TToolCall{call.value(QStringLiteral("cwd")).toString(),
                               call.value(QStringLiteral("pid")).toInteger(), args};
        }
        return calls;
    }

    TEnvGuard Env;

private:
    QTemporaryDir Work;
    QTemporaryDir Logs;
};
