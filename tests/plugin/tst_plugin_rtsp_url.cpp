// The camera's host as libavformat would connect to it, and the URL that
// names its address instead with nothing else changed.

#include <QtTest>

#include "rtsp_url.h"

class RtspUrlTest : public QObject {
    Q_OBJECT

private slots:
    void replacesOnlyTheHost_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("withAddress");
        QTest::newRow("name") << "rtsp://cam.local/1" << "cam.local" << false << "192.0.2.7"
                              << "rtsp://192.0.2.7/1";
        QTest::newRow("user-info, port, query")
            << "rtsp://admin:s3cret@cam.local:8554/1?channel=2" << "cam.local" << false << "192.0.2.7"
            << "rtsp://admin:s3cret@192.0.2.7:8554/1?channel=2";
        QTest::newRow("to IPv6") << "rtsp://cam.local:8554/1" << "cam.local" << false << "2001:db8::7"
                                 << "rtsp://[2001:db8::7]:8554/1";
        QTest::newRow("IPv4 literal") << "rtsp://192.168.1.20/1" << "192.168.1.20" << true << "192.168.1.20"
                                      << "rtsp://192.168.1.20/1";
        QTest::newRow("IPv6 literal") << "rtsp://[fe80::1]:554/1" << "fe80::1" << true << "fe80::1"
                                      << "rtsp://[fe80::1]:554/1";
        QTest::newRow("digits of a name") << "rtsp://1.2.3.4.example/1" << "1.2.3.4.example" << false
                                          << "192.0.2.7" << "rtsp://192.0.2.7/1";
    }

    void replacesOnlyTheHost()
    {
        QFETCH(QString, url);
        QFETCH(QString, host);
        QFETCH(bool, numeric);
        QFETCH(QString, address);
        QFETCH(QString, withAddress);
        const RtspUrl parts = RtspUrl::parse(url.toStdString());
        QCOMPARE(QString::fromStdString(parts.host), host);
        QCOMPARE(parts.hostIsNumeric(), numeric);
        QCOMPARE(QString::fromStdString(parts.withHost(address.toStdString())), withAddress);
    }
};

QTEST_GUILESS_MAIN(RtspUrlTest)
#include "tst_plugin_rtsp_url.moc"
