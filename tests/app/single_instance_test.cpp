#include "single_instance.h"
#include "temp_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>

#include <gtest/gtest.h>

using namespace vorla;

namespace {

// Points the lock file and the local socket at a folder of this test alone.
class PrivateTemp {
public:
    PrivateTemp() : m_hadOld(qEnvironmentVariableIsSet("TMPDIR")), m_old(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", QByteArray::fromStdString(m_folder.str()));
    }
    ~PrivateTemp() {
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }

private:
    vorla::test::TempFolder m_folder;
    bool m_hadOld;
    QByteArray m_old;
};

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
    QLockFile held(QDir::temp().filePath("HalvekMutex.lock"));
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
