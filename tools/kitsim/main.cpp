// zentrik-kitsim: a virtual kit on a UDP port (default 0.0.0.0:1025). It acts
// on every datagram the way a kit would (TVirtualKit): the car drives on its
// floor, the motor turns, LED and buzzer runs play. Prints one line per
// datagram (as zentrik-kitmon does); with --json every line is a JSON object
// instead: {"kind":"datagram",...} per datagram and {"kind":"state",...} per
// change of the kit's state, so a script can follow what the kit does.
//
// The bound address is reported on stderr ("listening on ADDR:PORT") before
// the first datagram, so a script can pass port 0 and read the port back.
// SIGINT, SIGTERM and SIGHUP end it cleanly (exit code 0).

#include "KitMonitor.h"
#include "UQuitSignals.h"
#include "UVirtualKitListener.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

namespace {

void PrintLine(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray JsonLine(const QString &kind, QJsonObject object)
{
    object.insert(QStringLiteral("kind"), kind);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrik-kitsim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A virtual Zentrik kit: listens for kit datagrams (12-byte UDP), acts on them as a\n"
        "kit would (car on its floor, motor, LED and buzzer runs) and prints one line per\n"
        "datagram. With --json every line is a JSON object: \"kind\":\"datagram\" per\n"
        "datagram and \"kind\":\"state\" per change of the kit's state. The bound address\n"
        "goes to stderr as \"listening on ADDR:PORT\". SIGINT, SIGTERM or SIGHUP ends it."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (default 0.0.0.0:1025; port 0 = any free port)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("0.0.0.0:1025"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Print datagrams and state changes as JSON lines."));
    parser.addOptions({listenOption, jsonOption});
    parser.process(app);

    QTextStream err(stderr);
    QHostAddress address;
    quint16 port = 0;
    QString error;
    if (!ParseListenAddress(parser.value(listenOption), &address, &port, &error)) {
        err << "zentrik-kitsim: " << error << Qt::endl;
        return 2;
    }
    const bool json = parser.isSet(jsonOption);

    const TQuitOnSignals quitOnSignals;
    if (!quitOnSignals.Installed())
        err << "zentrik-kitsim: the quit signals are not handled" << Qt::endl;

    TVirtualKit kit;
    TVirtualKitListener listener(kit);
    if (!listener.listen(address, port, &error)) {
        err << "zentrik-kitsim: cannot listen on " << parser.value(listenOption) << ": " << error
            << Qt::endl;
        return 1;
    }
    err << "listening on " << listener.address().toString() << ':' << listener.port() << Qt::endl;

    QObject::connect(&kit, &TVirtualKit::datagramHandled, &app,
                     [json](const TKitDatagram &datagram, bool applied) {
                         if (!json) {
                             PrintLine(datagram.toText().toUtf8());
                             return;
                         }
                         QJsonObject object = datagram.toJson();
                         object.insert(QStringLiteral("applied"), applied);
                         object.insert(QStringLiteral("text"), datagram.toText());
                         PrintLine(JsonLine(QStringLiteral("datagram"), object));
                     });
    if (json) {
        QObject::connect(&kit, &TVirtualKit::stateChanged, &app, [&kit] {
            PrintLine(JsonLine(QStringLiteral("state"), kit.StateJson()));
        });
    }
    const int code = app.exec();
    listener.close();
    return code;
}
