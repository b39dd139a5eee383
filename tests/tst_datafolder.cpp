/*
 * Checks which folder the game keeps its data in, how that folder is made and what happens when it
 * cannot be. The folder comes from the environment, so init() points HOME and the current folder
 * into a temporary tree and unsets XDG_DATA_HOME; the tests then set what they need. These
 * settings belong to the whole process, which is why cleanup() puts them back.
 */
#include "app/datafolder.h"

#include "core/store/highscores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Qt reports the owner's and the current user's permissions as separate flags, so an exact
// comparison needs both sets.
constexpr QFileDevice::Permissions UserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

} // namespace

class TestDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void entersTheFolder_data();
    void entersTheFolder();
    void keepsAnExistingFolder();
    void staysWhenTheFolderCannotBeMade();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_previousFolder;
    QByteArray m_previousHome;
    QByteArray m_previousDataHome;
    // qgetenv() returns an empty value both for an empty and for an unset variable, so this keeps
    // the two apart for cleanup().
    bool m_hadDataHome = false;
};

void TestDataFolder::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_previousFolder = QDir::currentPath();
    m_previousHome = qgetenv("HOME");
    m_hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_previousDataHome = qgetenv("XDG_DATA_HOME");
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("home")));
    QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("started here")));
    QVERIFY(QDir::setCurrent(m_root->filePath(QStringLiteral("started here"))));
    qputenv("HOME", QFile::encodeName(m_root->filePath(QStringLiteral("home"))));
    qunsetenv("XDG_DATA_HOME");
}

void TestDataFolder::cleanup()
{
    // The current folder must lie outside the temporary tree before m_root removes it.
    QDir::setCurrent(m_previousFolder);
    qputenv("HOME", m_previousHome);
    if (m_hadDataHome)
        qputenv("XDG_DATA_HOME", m_previousDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    m_root.reset();
}

void TestDataFolder::entersTheFolder_data()
{
    QTest::addColumn<QString>("dataHome"); // $XDG_DATA_HOME under the temporary folder; "-" for unset
    QTest::addColumn<bool>("absolute"); // whether dataHome is given as an absolute path
    QTest::addColumn<QString>("expected"); // the folder entered, under the temporary folder

    const QString fallback = QStringLiteral("home/.local/share/kobrisk");
    QTest::newRow("XDG_DATA_HOME") << QStringLiteral("my data") << true << QStringLiteral("my data/kobrisk");
    QTest::newRow("XDG_DATA_HOME unset") << QStringLiteral("-") << true << fallback;
    // With absolute set, an empty dataHome would become the temporary folder itself, so the flag
    // has to be false here.
    QTest::newRow("XDG_DATA_HOME empty") << QString() << false << fallback;
    QTest::newRow("XDG_DATA_HOME relative") << QStringLiteral("my data") << false << fallback;
}

void TestDataFolder::entersTheFolder()
{
    QFETCH(QString, dataHome);
    QFETCH(bool, absolute);
    QFETCH(QString, expected);

    if (dataHome != QStringLiteral("-"))
        qputenv("XDG_DATA_HOME", QFile::encodeName(absolute ? m_root->filePath(dataHome) : dataHome));
    const QString folder = m_root->filePath(expected);
    // The path is worked out before the folder exists; prepareGameDataFolder() below makes it.
    QCOMPARE(gameDataFolder(), folder);

    const QString startedHere = QDir::currentPath();
    QString problem;
    QCOMPARE(prepareGameDataFolder(problem), folder);
    QVERIFY(problem.isEmpty());
    // The program stays where it was started.
    QCOMPARE(QDir::currentPath(), startedHere);
    // Every folder made is the user's alone.
    for (QFileInfo made(folder); made.absoluteFilePath() != m_root->filePath(QStringLiteral("home"))
         && made.absoluteFilePath() != m_root->path();
         made = QFileInfo(made.absolutePath())) {
        // The walk goes up from the new folder and stops below what init() made. From
        // home/.local/share/kobrisk it checks kobrisk, share and .local; from my data/kobrisk it
        // checks those two folders.
        QCOMPARE(made.permissions(), UserOnly);
    }

    // The high score store given the folder keeps its file there.
    QFile scores(QDir(folder).filePath(HighScoreFileName));
    QVERIFY(scores.open(QIODevice::WriteOnly));
    scores.close();
    // This second call meets a folder that already exists and has to return it again.
    QVERIFY(QFileInfo(HighScoreStore(prepareGameDataFolder(problem)).filePath()).exists());
}

void TestDataFolder::keepsAnExistingFolder()
{
    const QString folder = m_root->filePath(QStringLiteral("home/.local/share/kobrisk"));
    QVERIFY(QDir().mkpath(folder));
    // Group access is added so that a reset to the user-only permissions would show in the last
    // check.
    QVERIFY(QFile::setPermissions(folder, UserOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    QFile scores(QDir(folder).filePath(HighScoreFileName));
    QVERIFY(scores.open(QIODevice::WriteOnly));
    QVERIFY(scores.write("1\r\n 200\r\nAda\r\n") > 0);
    scores.close();

    QString problem;
    QCOMPARE(prepareGameDataFolder(problem), folder);
    // An unchanged size shows that the file was not emptied.
    QCOMPARE(QFileInfo(HighScoreStore(folder).filePath()).size(), scores.size());
    QVERIFY(QFileInfo(folder).permissions().testFlag(QFileDevice::ReadGroup));
}

void TestDataFolder::staysWhenTheFolderCannotBeMade()
{
    // $XDG_DATA_HOME names a file, so no folder can be made inside it.
    const QString blocker = m_root->filePath(QStringLiteral("a file"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
    const QString startedHere = QDir::currentPath();

    QString problem;
    // Failure is told by an empty path, and the text must name the folder that was wanted.
    QVERIFY(prepareGameDataFolder(problem).isEmpty());
    QVERIFY2(problem.contains(blocker + QStringLiteral("/kobrisk")), qPrintable(problem));
    QCOMPARE(QDir::currentPath(), startedHere);
}

QTEST_GUILESS_MAIN(TestDataFolder)
#include "tst_datafolder.moc"
