/*
 * Tests the version helpers. FormatFileVersion turns two 32-bit words into four dotted 16-bit
 * parts, high half first. NormalizeVersionText accepts exactly four decimal parts from 0 to 65535,
 * dropping leading zeros, and gives "?" otherwise. The version the program reports must match the
 * build's EXPECTED_VERSION and the Windows resource file at VERSION_RC.
 */
#include <QtTest>

#include "UVersionInfo.h"

class TstVersionInfo : public QObject
{
    Q_OBJECT
private slots:
    void formatsFileVersion_data()
    {
        QTest::addColumn<quint32>("ms");
        QTest::addColumn<quint32>("ls");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.0.0.0") << 0x00020000u << 0x00000000u << "2.0.0.0";
        // 0x000A0002 splits into 10 and 2, and 0x000F007B into 15 and 123, printed in decimal with
        // no padding.
        QTest::newRow("parts above 9, no padding") << 0x000A0002u << 0x000F007Bu << "10.2.15.123";
        // The low half of ls is 0, so the last part is 0 while the others reach 65535.
        QTest::newRow("largest parts") << 0xFFFFFFFFu << 0xFFFF0000u << "65535.65535.65535.0";
    }
    void formatsFileVersion()
    {
        QFETCH(quint32, ms);
        QFETCH(quint32, ls);
        QFETCH(QString, text);
        QCOMPARE(FormatFileVersion(ms, ls), text);
    }

    void normalizesOrRejects_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "1.0.0.0" << "1.0.0.0";
        QTest::newRow("leading zeros") << "01.02.003.0004" << "1.2.3.4";
        QTest::newRow("three parts") << "1.0.0" << "?";
        QTest::newRow("empty") << "" << "?";
        QTest::newRow("not a number") << "1.x.0.0" << "?";
        // 65536 is one past the largest value a 16-bit part can hold.
        QTest::newRow("part too large") << "65536.0.0.0" << "?";
        QTest::newRow("negative") << "-1.0.0.0" << "?";
    }
    void normalizesOrRejects()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeVersionText(input), expected);
    }

    void buildVersionIsReadBack()
    {
        QCOMPARE(GetAppVersion(), QStringLiteral(EXPECTED_VERSION));
    }

    // The Windows program file carries the version in its resource; the
    // generated resource must say what the program reports here.
    void windowsResourceCarriesTheSameVersion()
    {
        QFile rc(QStringLiteral(VERSION_RC));
        QVERIFY2(rc.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(rc.fileName()));
        const QString text = QString::fromUtf8(rc.readAll());
        for (const char *key : {"FILEVERSION", "PRODUCTVERSION"}) {
            // Matches a whole line: the key, then whitespace, then four comma-separated decimal
            // numbers.
            const QRegularExpression line(QStringLiteral("^%1\\s+(\\d+),(\\d+),(\\d+),(\\d+)\\s*$")
                                              .arg(QLatin1String(key)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch m = line.match(text);
            QVERIFY2(m.hasMatch(), key);
            const QString dotted = QStringList{m.captured(1), m.captured(2), m.captured(3), m.captured(4)}.join('.');
            // The commas are joined with dots and normalized, so leading zeros in the resource do
            // not cause a mismatch.
            QCOMPARE(NormalizeVersionText(dotted), GetAppVersion());
        }
        const QString shown = QRegularExpression::escape(QStringLiteral(EXPECTED_VERSION));
        // The string value must hold the exact version followed by a literal backslash-zero.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral(R"("FileVersion",\s*"%1\\0")").arg(shown))));
    }
};

QTEST_GUILESS_MAIN(TstVersionInfo)
#include "tst_versioninfo.moc"
