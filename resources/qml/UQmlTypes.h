#pragma once

// The C++ types that the form descriptions use, made known to the QML module
// Zentrik under their own names. They live in the folder libraries (app/,
// firmware/, ui/, kit/); registering each here as a foreign type keeps QML
// registration out of them (kit/ and ui/ do not even link Qt Quick). None is
// made from QML: the program entry, the window hosts and the tests create
// the form classes and hand each window its own as a required property
// (several windows, engines and forms may live in one process); the control
// models come from their form.

#include "UCarDriving.h"
#include "UControls.h"
#include "UDrivePad.h"
#include "UFormFirmware.h"
#include "ULabFileActions.h"
#include "ULabFileEditor.h"
#include "ULoading.h"
#include "UMain.h"
#include "UNavigation.h"
#include "UVirtualKit.h"
#include "UVirtualKitSound.h"
#include "UVirtualKitLine.h"
#include "UVirtualKitTrail.h"

#include <QtQml/qqml.h>

// The form classes, handed to their window.
struct TFMainForeign
{
    Q_GADGET
    QML_FOREIGN(TFMain)
    QML_NAMED_ELEMENT(TFMain)
    QML_UNCREATABLE("made by the program; a window gets it as its required property")
};
struct TFrmFirmwareForeign
{
    Q_GADGET
    QML_FOREIGN(TFrmFirmware)
    QML_NAMED_ELEMENT(TFrmFirmware)
    QML_UNCREATABLE("made by the program; a window gets it as its required property")
};
struct TVirtualKitForeign
{
    Q_GADGET
    QML_FOREIGN(TVirtualKit)
    QML_NAMED_ELEMENT(TVirtualKit)
    QML_UNCREATABLE("made by the program; a window gets it as its required property")
};
struct TVirtualKitLineForeign
{
    Q_GADGET
    QML_FOREIGN(TVirtualKitLine)
    QML_NAMED_ELEMENT(VirtualKitLine)
};
struct TVirtualKitTrailForeign
{
    Q_GADGET
    QML_FOREIGN(TVirtualKitTrail)
    QML_NAMED_ELEMENT(VirtualKitTrail)
};
struct TVirtualKitSoundForeign
{
    Q_GADGET
    QML_FOREIGN(TVirtualKitSound)
    QML_NAMED_ELEMENT(TVirtualKitSound)
    QML_UNCREATABLE("made by the virtual kit's host; its window gets it as its required property")
};

// The lab files page's actions, reached through the main form.
struct TLabFileActionsForeign
{
    Q_GADGET
    QML_FOREIGN(TLabFileActions)
    QML_NAMED_ELEMENT(TLabFileActions)
    QML_UNCREATABLE("made by its form class")
};

// The name typed in the lab files page's name editor, reached through the
// main form.
struct TLabFileEditorForeign
{
    Q_GADGET
    QML_FOREIGN(TLabFileEditor)
    QML_NAMED_ELEMENT(TLabFileEditor)
    QML_UNCREATABLE("made by its form class")
};

// Where the main window is (activity, page), reached through the main form;
// its enums name the activities and pages in the form description.
struct TNavigationForeign
{
    Q_GADGET
    QML_FOREIGN(TNavigation)
    QML_NAMED_ELEMENT(TNavigation)
    QML_UNCREATABLE("made by its form class")
};

// The lab run, reached through the main form (its run states by name).
struct TLabPlaybackForeign
{
    Q_GADGET
    QML_FOREIGN(TLabPlayback)
    QML_NAMED_ELEMENT(TLabPlayback)
    QML_UNCREATABLE("made by its form class")
};

// The lab events editor, reached through the main form (its labs by name).
struct TLabEventEditorForeign
{
    Q_GADGET
    QML_FOREIGN(TLabEventEditor)
    QML_NAMED_ELEMENT(TLabEventEditor)
    QML_UNCREATABLE("made by its form class")
};

// A drive being recorded, reached through the main form.
struct TDriveRecordingForeign
{
    Q_GADGET
    QML_FOREIGN(TDriveRecording)
    QML_NAMED_ELEMENT(TDriveRecording)
    QML_UNCREATABLE("made by its form class")
};

// Driving the car and the motor lab, reached through the main form.
struct TCarDrivingForeign
{
    Q_GADGET
    QML_FOREIGN(TCarDriving)
    QML_NAMED_ELEMENT(TCarDriving)
    QML_UNCREATABLE("made by its form class")
};

// The drive pad's state (whether it drives, touch buttons or tilt),
// reached through the main form.
struct TDrivePadForeign
{
    Q_GADGET
    QML_FOREIGN(TDrivePad)
    QML_NAMED_ELEMENT(TDrivePad)
    QML_UNCREATABLE("made by its form class")
};

// The control models and the loading overlay, reached through a form.
struct TControlForeign
{
    Q_GADGET
    QML_FOREIGN(TControl)
    QML_NAMED_ELEMENT(TControl)
    QML_UNCREATABLE("made by its form class")
};
struct TLabelCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TLabelCtl)
    QML_NAMED_ELEMENT(TLabelCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TTrackBarCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TTrackBarCtl)
    QML_NAMED_ELEMENT(TTrackBarCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TButtonCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TButtonCtl)
    QML_NAMED_ELEMENT(TButtonCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TLayoutCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TLayoutCtl)
    QML_NAMED_ELEMENT(TLayoutCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TEditCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TEditCtl)
    QML_NAMED_ELEMENT(TEditCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TComboCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TComboCtl)
    QML_NAMED_ELEMENT(TComboCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TSpinCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TSpinCtl)
    QML_NAMED_ELEMENT(TSpinCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TMemoCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TMemoCtl)
    QML_NAMED_ELEMENT(TMemoCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TProgressCtlForeign
{
    Q_GADGET
    QML_FOREIGN(TProgressCtl)
    QML_NAMED_ELEMENT(TProgressCtl)
    QML_UNCREATABLE("made by its form class")
};
struct TListViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(TListViewModel)
    QML_NAMED_ELEMENT(TListViewModel)
    QML_UNCREATABLE("made by its form class")
};
struct TLoadingOverlayForeign
{
    Q_GADGET
    QML_FOREIGN(TLoadingOverlay)
    QML_NAMED_ELEMENT(TLoadingOverlay)
    QML_UNCREATABLE("made by its form class")
};
