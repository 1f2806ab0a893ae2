// zentrik-kitsim: a virtual kit on a UDP port (default 0.0.0.0:1025). It acts
// on every datagram the way a kit would (TVirtualKit): the car drives in its
// arena (--arena, --start), the motor turns, LED and buzzer runs play. Prints
// one line per datagram (as zentrik-kitmon does, a refused one marked so);
// with --json every line is a JSON object instead: {"kind":"datagram",...}
// per datagram, {"kind":"state",...} per change of the kit's state and
// {"kind":"pose",...} every --pose-every ms while the car drives (its pose,
// what it met and its sensor readings), so a script can follow what the kit
// does.
//
// The bound address is reported on stderr ("listening on ADDR:PORT") before
// the first datagram, so a script can pass port 0 and read the port back.
// SIGINT, SIGTERM and SIGHUP end it cleanly (exit code 0).

#include "KitMonitor.h"
#include "UQuitSignals.h"
#include "UVirtualKitListener.h"

#include <QCommandLineParser>
#include <QTimer>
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
        "datagram, \"kind\":\"state\" per change of the kit's state and \"kind\":\"pose\"\n"
        "while the car drives (centimetres, degrees, sensor readings). The bound address\n"
        "goes to stderr as \"listening on ADDR:PORT\". SIGINT, SIGTERM or SIGHUP ends it."));
    parser.addHelpOption();
    const QCommandLineOption listenOption(
        QStringLiteral("listen"),
        QStringLiteral("Address and port to listen on (default 0.0.0.0:1025; port 0 = any free port)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("0.0.0.0:1025"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Print datagrams and state changes as JSON lines."));
    const QCommandLineOption arenaOption(
        QStringLiteral("arena"),
        QStringLiteral("The car's arena: %1 (default livre).").arg(TVirtualKitArena::Names().join(QStringLiteral(", "))),
        QStringLiteral("NAME"), QStringLiteral("livre"));
    const QCommandLineOption startOption(
        QStringLiteral("start"), QStringLiteral("The car's start: centimetres from the lower-left corner and heading in degrees anticlockwise from +x (default: the arena's)."),
        QStringLiteral("X,Y,HEADING"));
    const QCommandLineOption poseOption(
        QStringLiteral("pose-every"), QStringLiteral("With --json, a pose line this often while the car drives (default 100; 0 = none)."),
        QStringLiteral("MS"), QStringLiteral("100"));
    parser.addOptions({listenOption, jsonOption, arenaOption, startOption, poseOption});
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
    bool poseOk = false;
    const int poseEveryMs = parser.value(poseOption).toInt(&poseOk);
    if (!poseOk || poseEveryMs < 0) {
        err << "zentrik-kitsim: --pose-every wants milliseconds, not " << parser.value(poseOption) << Qt::endl;
        return 2;
    }

    const TQuitOnSignals quitOnSignals;
    if (!quitOnSignals.Installed())
        err << "zentrik-kitsim: the quit signals are not handled" << Qt::endl;

    TVirtualKit kit;
    if (!kit.SelectArena(parser.value(arenaOption))) {
        err << "zentrik-kitsim: no arena " << parser.value(arenaOption) << " (there are "
            << TVirtualKitArena::Names().join(QStringLiteral(", ")) << ")" << Qt::endl;
        return 2;
    }
    if (parser.isSet(startOption)) {
        const QStringList parts = parser.value(startOption).split(QLatin1Char(','));
        bool ok = parts.size() == 3;
        double values[3] = {};
        for (int i = 0; ok && i < 3; ++i)
            values[i] = parts[i].trimmed().toDouble(&ok);
        if (!ok || !kit.SetStart(values[0], values[1], values[2])) {
            err << "zentrik-kitsim: --start " << parser.value(startOption)
                << " is not X,Y,HEADING with the car on the floor, clear of walls and boxes" << Qt::endl;
            return 2;
        }
    }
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
                             PrintLine((applied ? datagram.toText() : QStringLiteral("refused: ") + datagram.toText()).toUtf8());
                             return;
                         }
                         QJsonObject object = datagram.toJson();
                         object.insert(QStringLiteral("applied"), applied);
                         object.insert(QStringLiteral("text"), datagram.toText());
                         PrintLine(JsonLine(QStringLiteral("datagram"), object));
                     });
    QTimer poses;
    if (json) {
        QObject::connect(&kit, &TVirtualKit::stateChanged, &app, [&kit] {
            PrintLine(JsonLine(QStringLiteral("state"), kit.StateJson()));
        });
        // The pose on a clock of its own while the car drives (the kit's
        // moves come in 30 Hz steps), and once more when it has stopped.
        if (poseEveryMs > 0) {
            poses.setInterval(poseEveryMs);
            QObject::connect(&poses, &QTimer::timeout, &app, [&kit, &poses] {
                PrintLine(JsonLine(QStringLiteral("pose"), kit.PoseJson()));
                if (!kit.CarMoving())
                    poses.stop();
            });
            QObject::connect(&kit, &TVirtualKit::carMovingChanged, &app, [&kit, &poses] {
                if (kit.CarMoving() && !poses.isActive())
                    poses.start();
            });
        }
    }
    const int code = app.exec();
    listener.close();
    return code;
}
