/*
 * Turns the kit's numeric codes (activity, car task mode, drive command, lab device and lab mode)
 * into the Portuguese titles the virtual kit's window shows. Most titles go through
 * QCoreApplication::translate under the "TVirtualKitTexts" context, so an installed translation
 * can replace them. The QStringLiteral titles and the lab-mode titles bypass translation. Every
 * function answers an unknown code with an empty QString, and none keeps state, so they can be
 * called in any order and from any thread.
 */
#include "UVirtualKitTexts.h"

#include <QCoreApplication>
#include <array>

// carMode is read only for ZTRIK_SENSECAR; every other activity ignores it.
QString KitActivityTitle(std::uint8_t activity, TCarTaskMode carMode)
{
    switch (activity) {
    case ZTRIK_RESERVED: return QStringLiteral("Menu");
    case ZTRIK_EXPLORADOR: return QStringLiteral("Explorador");
    case ZTRIK_INTELIGENTE: return QCoreApplication::translate("TVirtualKitTexts", "Inteligente e sumô");
    case ZTRIK_SENSECAR:
        if (carMode == ZCAR_MODE_IRD_SEGUE || carMode == ZCAR_MODE_IRD_REJEITA)
            return QCoreApplication::translate("TVirtualKitTexts", "Seguidor de linha");
        // The range test relies on the four light modes being the consecutive values 5..8: mode 6
        // gives "Seguidor de luz", while any other mode, ZCAR_MODE_NONE (255) included, falls to
        // the combined title below.
        if (carMode >= ZCAR_MODE_LDR_SINGLE_SEGUE && carMode <= ZCAR_MODE_LDR_DOUBLE_REJEITA)
            return QCoreApplication::translate("TVirtualKitTexts", "Seguidor de luz");
        return QCoreApplication::translate("TVirtualKitTexts", "Seguidor de linha ou de luz");
    case ZTRIK_LABMOTOR: return QCoreApplication::translate("TVirtualKitTexts", "Lab motor");
    case ZTRIK_LABBUZZER: return QCoreApplication::translate("TVirtualKitTexts", "Lab buzzer");
    case ZTRIK_LABLED: return QCoreApplication::translate("TVirtualKitTexts", "Lab LED");
    case ZTRIK_LABPROG: return QCoreApplication::translate("TVirtualKitTexts", "Lab prog car");
    // An activity past ZTRIK_LABPROG, such as 8, has no title.
    default: return {};
    }
}

QString KitCarModeTitle(TCarTaskMode mode)
{
    switch (mode) {
    case ZCAR_MODE_GRIPPER: return QStringLiteral("Garra");
    case ZCAR_MODE_OFF: return QCoreApplication::translate("TVirtualKitTexts", "Carro desligado");
    case ZCAR_MODE_MANUAL: return QCoreApplication::translate("TVirtualKitTexts", "Modo manual");
    case ZCAR_MODE_IRD_SEGUE: return QCoreApplication::translate("TVirtualKitTexts", "Segue linha");
    case ZCAR_MODE_IRD_REJEITA: return QCoreApplication::translate("TVirtualKitTexts", "Rejeita linha");
    case ZCAR_MODE_LDR_SINGLE_SEGUE: return QCoreApplication::translate("TVirtualKitTexts", "Segue luz · Simples");
    case ZCAR_MODE_LDR_SINGLE_REJEITA: return QCoreApplication::translate("TVirtualKitTexts", "Rejeita luz · Simples");
    case ZCAR_MODE_LDR_DOUBLE_SEGUE: return QCoreApplication::translate("TVirtualKitTexts", "Segue luz · Duplo");
    case ZCAR_MODE_LDR_DOUBLE_REJEITA: return QCoreApplication::translate("TVirtualKitTexts", "Rejeita luz · Duplo");
    case ZCAR_MODE_SMART: return QCoreApplication::translate("TVirtualKitTexts", "Modo inteligente");
    default: return {};
    }
}

QString KitDriveTitle(std::uint16_t command)
{
    // No default: a drive command added without its title is a compile warning.
    switch (static_cast<TCarDriveCommand>(command)) {
    case CAR_DRIVE_PARADO: return QStringLiteral("Parado");
    case CAR_DRIVE_TRAS: return QCoreApplication::translate("TVirtualKitTexts", "Para trás");
    case CAR_DRIVE_FRENTE: return QCoreApplication::translate("TVirtualKitTexts", "Para a frente");
    case CAR_DRIVE_TRAS_ESQUERDA: return QCoreApplication::translate("TVirtualKitTexts", "Para trás, virando à esquerda");
    case CAR_DRIVE_TRAS_DIREITA: return QCoreApplication::translate("TVirtualKitTexts", "Para trás, virando à direita");
    case CAR_DRIVE_FRENTE_ESQUERDA: return QCoreApplication::translate("TVirtualKitTexts", "Para a frente, virando à esquerda");
    case CAR_DRIVE_FRENTE_DIREITA: return QCoreApplication::translate("TVirtualKitTexts", "Para a frente, virando à direita");
    }
    // A value outside 0..6, such as 7 from a wire field, matches no case after the cast and lands
    // here with the empty text.
    return {};
}

// Device codes 0 and 1 and anything past 5 are not lab devices here and give empty.
QString KitLabDeviceTitle(std::uint8_t device)
{
    switch (device) {
    case LAB_DEV_BUZZER: return QStringLiteral("Buzzer");
    case LAB_DEV_LED_RED: return QCoreApplication::translate("TVirtualKitTexts", "LED vermelho");
    case LAB_DEV_LED_YELLOW: return QCoreApplication::translate("TVirtualKitTexts", "LED amarelo");
    case LAB_DEV_LED_GREEN: return QCoreApplication::translate("TVirtualKitTexts", "LED verde");
    default: return {};
    }
}

QString KitLabModeTitle(std::uint8_t mode)
{
    // Indexed by the TLabTaskMode ordinal, so the order must stay standby, stop, play once, play
    // loop, loop stop; these titles are not passed to translate.
    static const std::array<const char *, 5> titles = {"Em espera", "Parado", "Tocando uma vez",
                                                       "Tocando em loop", "Terminando o loop"};
    // Mode 2 gives "Tocando uma vez"; mode 5 or more fails the bound check and gives an empty text
    // rather than reading past the array.
    return mode < titles.size() ? QString::fromUtf8(titles[mode]) : QString();
}
