#include "single_instance.h"
#include "temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <unistd.h>

using namespace vorla;

namespace {

// Sets an environment variable for the life of the object (unset: nullptr).
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name), m_hadOld(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (m_hadOld)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_hadOld;
    QByteArray m_old;
};

// Points the lock file and the local socket at a folder of this test alone (the temporary folder; no runtime
// folder unless the test gives one).
class PrivateTemp {
public:
    PrivateTemp() : m_temp("TMPDIR", m_folder.path().c_str()), m_runtime("XDG_RUNTIME_DIR", nullptr) {}
    std::string path() const { return m_folder.path(); }

private:
    test::TempFolder m_folder;
    ScopedVariable m_temp;
    ScopedVariable m_runtime;
};

constexpr uid_t kOtherUser = 65534;

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

bool spinUntil(const bool& flag) {
    QElapsedTimer clock;
    clock.start();
    while (!flag && clock.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return flag;
}

} // namespace

TEST(SingleInstance, SecondCopyAsksAndTheFirstAnswers) {
    PrivateTemp temp;
    SingleInstance first;
    ASSERT_TRUE(first.isFirst());
    bool asked = false, answered = false, gaveUp = false;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { asked = true; });
    SingleInstance second;
    ASSERT_FALSE(second.isFirst());
    QObject::connect(&second, &SingleInstance::answered, [&] { answered = true; });
    QObject::connect(&second, &SingleInstance::gaveUp, [&] { gaveUp = true; });
    second.askRunningCopy(15000);
    EXPECT_TRUE(spinUntil(answered));
    EXPECT_TRUE(asked);
    EXPECT_FALSE(gaveUp);
}

TEST(SingleInstance, NobodyAnsweringEndsTheWaitAfterAWhile) {
    PrivateTemp temp;
    QLockFile held(SingleInstance::lockPath());
    held.setStaleLockTime(0);
    ASSERT_TRUE(held.tryLock(0)); // a running copy that does not answer
    SingleInstance second;
    ASSERT_FALSE(second.isFirst());
    bool answered = false, gaveUp = false;
    QObject::connect(&second, &SingleInstance::answered, [&] { answered = true; });
    QObject::connect(&second, &SingleInstance::gaveUp, [&] { gaveUp = true; });
    second.askRunningCopy(300);
    EXPECT_TRUE(spinUntil(gaveUp));
    EXPECT_FALSE(answered);
}

TEST(SingleInstance, TheLockIsFreeAgainWhenTheFirstCopyEnds) {
    PrivateTemp temp;
    {
        SingleInstance first;
        ASSERT_TRUE(first.isFirst());
    }
    SingleInstance next;
    EXPECT_TRUE(next.isFirst());
}

TEST(SingleInstance, LockAndSocketBelongToTheUserAndTheDesktop) {
    PrivateTemp temp;
    ScopedVariable display("DISPLAY", ":7");
    const QString user = QString::number(::geteuid());
    EXPECT_EQ(SingleInstance::lockPath(), QDir::temp().filePath("HalvekMutex-" + user + "-:7.lock"));
    test::TempFolder runtime;
    ScopedVariable inRuntime("XDG_RUNTIME_DIR", runtime.path().c_str());
    const QString folder = QString::fromStdString(runtime.path());
    EXPECT_EQ(SingleInstance::lockPath(), QDir(folder).filePath("HalvekMutex-" + user + "-:7.lock"));
    EXPECT_EQ(SingleInstance::serverName(), QDir(folder).filePath("HalvekMutex-" + user + "-:7"));
    SingleInstance first;
    EXPECT_TRUE(first.isFirst());
    EXPECT_TRUE(QFileInfo::exists(SingleInstance::lockPath()));
    SingleInstance second;
    EXPECT_FALSE(second.isFirst());
}

// A copy on another desktop of the same user runs as a first copy there; another screen of the same display is the
// same desktop. The desktop's name never leaves the folder.
TEST(SingleInstance, OneCopyPerDesktop) {
    PrivateTemp temp;
    std::optional<ScopedVariable> display;
    display.emplace("DISPLAY", ":1");
    SingleInstance onFirst;
    ASSERT_TRUE(onFirst.isFirst());
    display.emplace("DISPLAY", ":2");
    SingleInstance onSecond;
    EXPECT_TRUE(onSecond.isFirst());
    display.emplace("DISPLAY", ":1.1");
    SingleInstance onFirstAgain;
    EXPECT_FALSE(onFirstAgain.isFirst());
    display.emplace("DISPLAY", "remote/../host:10.0");
    EXPECT_EQ(QFileInfo(SingleInstance::lockPath()).dir().path(), QDir::tempPath());
    EXPECT_TRUE(QFileInfo(SingleInstance::lockPath()).fileName().endsWith("-remote_.._host:10.lock"));
}

// A lock that cannot be taken never keeps the program from starting: the copy runs as the first one.
TEST(SingleInstance, ALockThatCannotBeTakenMakesAFirstCopy) {
    struct Case {
        const char* name;
        std::function<void(const QString& lock)> prepare;
        bool needsRoot;
    };
    const Case cases[] = {
        {"empty lock file of this user", [](const QString& lock) { writeFile(lock, ""); }, false},
        {"lock file cut short", [](const QString& lock) { writeFile(lock, "12"); }, false},
        {"no folder to write the lock into",
         [](const QString&) { qputenv("TMPDIR", QDir::temp().filePath("missing/deeper").toUtf8()); }, false},
        {"empty lock file of another user",
         [](const QString& lock) {
             writeFile(lock, "");
             ASSERT_EQ(::chown(lock.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
         },
         true},
        {"another user's lock of a running process",
         [](const QString& lock) {
             writeFile(lock,
                       QByteArray::number(::getpid()) + "\nvorla\n" + QSysInfo::machineHostName().toUtf8() + "\n");
             ASSERT_EQ(::chown(lock.toLocal8Bit().constData(), kOtherUser, kOtherUser), 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue; // only root can hand a file to another user
        PrivateTemp temp;
        c.prepare(SingleInstance::lockPath());
        QElapsedTimer clock;
        clock.start();
        SingleInstance copy;
        EXPECT_TRUE(copy.isFirst());
        EXPECT_LT(clock.elapsed(), 2000);
    }
}
