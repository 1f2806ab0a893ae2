// zentrik-kitmon: stands where the kit would (UDP, default 0.0.0.0:1025) and
// prints one line per datagram received: arrival time, sender, channel and
// command by name and the decoded payload, or the reason a datagram is
// malformed. With --json each line is a compact JSON object.
//
// The bound address is reported on stderr ("listening on ADDR:PORT") before
// the first datagram, so a script can pass port 0 and read the port back.
// SIGINT, SIGTERM and SIGHUP end it cleanly (exit code 0).

#include "KitMonitor.h"
#include "UQuitSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrik-kitmon"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Listens for Zentrik kit datagrams (12-byte UDP) and prints one line per datagram:\n"
        "arrival time, sender, channel and command by name and the decoded payload.\n"
        "Malformed datagrams (wrong size, bad CRC, unknown channel or command) are\n"
        "reported as errors. The bound address goes to stderr as\n"
        "\"listening on ADDR:PORT\". SIGINT, SIGTERM or SIGHUP ends it."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (default 0.0.0.0:1025; port 0 = any free port)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("0.0.0.0:1025"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("Print each datagram as one JSON line."));
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("Exit after N datagrams (0 = never)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({listenOption, jsonOption, countOption});
    parser.process(app);

    QTextStream err(stderr);
    QHostAddress address;
    quint16 port = 0;
    QString error;
    if (!ParseListenAddress(parser.value(listenOption), &address, &port, &error)) {
        err << "zentrik-kitmon: " << error << Qt::endl;
        return 2;
    }
    bool ok = false;
    const int limit = parser.value(countOption).toInt(&ok);
    if (!ok || limit < 0) {
        err << "zentrik-kitmon: invalid --count: " << parser.value(countOption) << Qt::endl;
        return 2;
    }
    const bool json = parser.isSet(jsonOption);

    const TQuitOnSignals quitOnSignals;
    if (!quitOnSignals.Installed())
        err << "zentrik-kitmon: the quit signals are not handled" << Qt::endl;

    TKitMonitor monitor;
    if (!monitor.listen(address, port, &error)) {
        err << "zentrik-kitmon: cannot listen on " << parser.value(listenOption) << ": " << error
            << Qt::endl;
        return 1;
    }
    err << "listening on " << monitor.address().toString() << ':' << monitor.port() << Qt::endl;

    int seen = 0;
    QObject::connect(&monitor, &TKitMonitor::datagramReceived, &app,
                     [&](const TKitDatagram &datagram) {
                         const QByteArray line = json ? datagram.toJsonLine()
                                                      : datagram.toText().toUtf8();
                         std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
                         std::fputc('\n', stdout);
                         std::fflush(stdout);
                         monitor.clear(); // a long session keeps nothing
                         if (limit > 0 && ++seen >= limit)
                             QCoreApplication::quit();
                     });
    return app.exec();
}
