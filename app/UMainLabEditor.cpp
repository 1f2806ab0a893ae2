// TFMain, lab events editor: the event list of the open lab file, adding,
// selecting and editing an event (one column written at once), deleting and
// renumbering, the detail texts, and reading a row into the records that
// are sent to the kit.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UMainLabQuery.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

namespace {

// The name at index of names, empty outside it (a row may hold any index).
QString NameAt(const QStringList &names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

QString MillisecondsText(int ms)
{
    return QString::number(ms) + QStringLiteral("ms");
}

QString SecondsText(int units)
{
    return QString::number(units) + QStringLiteral("s");
}

} // namespace

int TFMain::SelectedEventId() const
{
    const int row = LVEvents->Selected();
    return row < 0 ? 0 : LVEvents->Item(row).tag;
}

void TFMain::ShowLabSettingsPanel()
{
    const enZTrikContext lab = LabType;
    LytEvtBuzSettings->SetVisible(lab == ZTRIK_LABBUZZER);
    LytEvtLedSettings->SetVisible(lab == ZTRIK_LABLED);
    LytEvtProGCarSettings->SetVisible(lab == ZTRIK_LABPROG);
}

void TFMain::LoadEventList()
{
    LVEvents->BeginUpdate();
    LVEvents->Clear();
    try {
        if (FDQry) {
            TQueryCloser closer{FDQry.get()};
            FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
            RctLabPlayOnce->SetEnabled(FDQry->RecordCount() > 0);
            for (FDQry->First(); !FDQry->Eof(); FDQry->Next())
                LVEvents->Add({FDQry->AsString(ZColumns::EvtOrder), QString(), FDQry->AsInteger(ZColumns::ID),
                               FDQry->AsString(ZColumns::Detail)});
        }
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    LVEvents->EndUpdate();
}

void TFMain::ResetEventEditor()
{
    CBLedColor->SetIndex(1); // "LED Verde"
    LbLedFreqVal->SetText(TLabs::UpdateLbLedFreq(SBLedFreq->Value()));
    LbLedTimeVal->SetText(MillisecondsText(SBLedTime->Value()));
    LbBuzTimeVal->SetText(MillisecondsText(SBBuzTime->Value()));
    CBBuzFreq->SetIndex(0);
    LbBuzFreqVal->SetText(TLabs::UpdateLbBuzFreq(0));
    ComboBoxPgCarMovimento->SetIndex(0);
    LabelPgCarTempo->SetText(SecondsText(SpinBoxPgCarTempo->Value()));
    TrackBarLabProgCarCurve->SetValue(100);
    TrackBarLabProgCarVel->SetValue(100);
}

void TFMain::BtEvtAddClick()
{
    if (!FDQry)
        return;
    try {
        TQueryCloser closer{FDQry.get()};
        FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
        const int count = FDQry->RecordCount();
        FDQry->Close();
        const int id = InsertRow(*FDQry, ZTables::TabEventos, ZColumns::IDArquivo,
                                 QString::number(FLabFileID.load()), false);
        if (id <= 0) {
            ShowMessage(ZTexts::NaoFoiPossivelCriar);
            ExitModulo();
            return;
        }
        ResetEventEditor();
        FDQry->SetField(ZColumns::EvtOrder, count + 1);
        FDQry->SetField(ZColumns::LedColor, CBLedColor->Index());
        FDQry->SetField(ZColumns::LedFreq, SBLedFreq->Value());
        FDQry->SetField(ZColumns::LedTime, SBLedTime->Value());
        FDQry->SetField(ZColumns::BuzFreq, CBBuzFreq->Index());
        FDQry->SetField(ZColumns::BuzTime, SBBuzTime->Value());
        FDQry->SetField(ZColumns::Detail, EventDetailText());
        FDQry->SetField(ZColumns::PgCarTime, SpinBoxPgCarTempo->Value());
        FDQry->SetField(ZColumns::PgCarMov, ComboBoxPgCarMovimento->Index());
        FDQry->SetField(ZColumns::PgCarVel, TrackBarLabProgCarVel->IntValue());
        FDQry->SetField(ZColumns::PgCarCurve, TrackBarLabProgCarCurve->IntValue());
        FDQry->Post();
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
        return;
    }
    LoadEventList();
    ShowLabSettingsPanel();
}

void TFMain::LVEventsItemClickEx(int row)
{
    const int tag = LVEvents->Item(row).tag;
    if (tag <= 0)
        return;
    ShowLabSettingsPanel();
    LVMngr.LV = LVEvents;
    LVMngr.ID = tag;
    LVMngr.action = LVACT_DEL;
    LVEvents->SetSelected(row);
    LoadEventEditor(tag);
}

void TFMain::LoadEventEditor(int id)
{
    // The controls' change handlers run as they are filled; the lock keeps
    // them from writing back for the next 100 ms.
    UnlockChanges = false;
    TimerLock->start();
    FEditsHeldByLock.clear();
    if (!FDQry)
        return;
    FFillingEditor = true;
    const auto filled = qScopeGuard([this] { FFillingEditor = false; });
    try {
        TQueryCloser closer{FDQry.get()};
        if (FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::ID, id) == 0)
            return;
        CBLedColor->SetIndex(FDQry->AsInteger(ZColumns::LedColor));
        SBLedTime->SetValue(FDQry->AsInteger(ZColumns::LedTime));
        LbLedTimeVal->SetText(MillisecondsText(SBLedTime->Value()));
        SBLedFreq->SetValue(FDQry->AsInteger(ZColumns::LedFreq));
        LbLedFreqVal->SetText(TLabs::UpdateLbLedFreq(SBLedFreq->Value()));
        SBBuzTime->SetValue(FDQry->AsInteger(ZColumns::BuzTime));
        LbBuzTimeVal->SetText(MillisecondsText(SBBuzTime->Value()));
        CBBuzFreq->SetIndex(FDQry->AsInteger(ZColumns::BuzFreq));
        LbBuzFreqVal->SetText(TLabs::UpdateLbBuzFreq(FDQry->AsInteger(ZColumns::BuzFreq)));
        ComboBoxPgCarMovimento->SetIndex(FDQry->AsInteger(ZColumns::PgCarMov));
        SpinBoxPgCarTempo->SetValue(FDQry->AsInteger(ZColumns::PgCarTime));
        LabelPgCarTempo->SetText(SecondsText(SpinBoxPgCarTempo->Value()));
        TrackBarLabProgCarVel->SetValue(FDQry->AsInteger(ZColumns::PgCarVel));
        TrackBarLabProgCarCurve->SetValue(FDQry->AsInteger(ZColumns::PgCarCurve));
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::WriteSelectedEvent(const QString &column, const QVariant &value)
{
    const int id = SelectedEventId();
    if (id <= 0 || !FDQryAux)
        return; // no event selected: nothing to write to
    try {
        UpdateFieldById(*FDQryAux, ZTables::TabEventos, id, column, value);
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::CBLedColorClosePopup()
{
    WriteSelectedEvent(ZColumns::LedColor, CBLedColor->Index());
    RefreshEventDetail();
}

void TFMain::CBBuzFreqClosePopup()
{
    const int index = CBBuzFreq->Index();
    WriteSelectedEvent(ZColumns::BuzFreq, index);
    LbBuzFreqVal->SetText(TLabs::UpdateLbBuzFreq(static_cast<std::uint32_t>(std::max(index, 0))));
    RefreshEventDetail();
}

void TFMain::ComboBoxPgCarMovimentoClosePopup()
{
    WriteSelectedEvent(ZColumns::PgCarMov, ComboBoxPgCarMovimento->Index());
    RefreshEventDetail();
}

void TFMain::SpinEdited(const TSpinCtl *spin, const QString &column, TLabelCtl *label,
                        QString (*labelText)(int))
{
    if (!UnlockChanges) {
        // The editor is being filled from the database; a change by the
        // user in the meantime goes in once the lock lifts.
        if (!FFillingEditor && !FEditsHeldByLock.contains(spin))
            FEditsHeldByLock.append(spin);
        return;
    }
    WriteSelectedEvent(column, spin->Value());
    label->SetText(labelText(spin->Value()));
    RefreshEventDetail();
}

void TFMain::SBLedTimeChange()
{
    SpinEdited(SBLedTime, ZColumns::LedTime, LbLedTimeVal, MillisecondsText);
}

void TFMain::SBLedFreqChange()
{
    SpinEdited(SBLedFreq, ZColumns::LedFreq, LbLedFreqVal,
               [](int code) { return TLabs::UpdateLbLedFreq(static_cast<std::uint32_t>(code)); });
}

void TFMain::SBBuzTimeChange()
{
    SpinEdited(SBBuzTime, ZColumns::BuzTime, LbBuzTimeVal, MillisecondsText);
}

void TFMain::SpinBoxPgCarTempoChange()
{
    SpinEdited(SpinBoxPgCarTempo, ZColumns::PgCarTime, LabelPgCarTempo, SecondsText);
}

void TFMain::SpinBoxPgCarTempoExit()
{
    SpinBoxPgCarTempoChange();
}

void TFMain::TrackBarLabProgCarCurveClick()
{
    WriteSelectedEvent(ZColumns::PgCarCurve, TrackBarLabProgCarCurve->IntValue());
    RefreshEventDetail();
}

void TFMain::TrackBarLabProgCarVelClick()
{
    WriteSelectedEvent(ZColumns::PgCarVel, TrackBarLabProgCarVel->IntValue());
    RefreshEventDetail();
}

QString TFMain::EventDetailText() const
{
    switch (LabType.load()) {
    case ZTRIK_LABBUZZER:
        return QStringLiteral("Beep (%1, %2)").arg(LbBuzTimeVal->Text(), LbBuzFreqVal->Text());
    case ZTRIK_LABLED:
        return QStringLiteral("%1 (%2, %3)")
            .arg(NameAt(ZTexts::LedColorNames, CBLedColor->Index()), LbLedTimeVal->Text(), LbLedFreqVal->Text());
    case ZTRIK_LABPROG:
        return QStringLiteral("%1 (%2)").arg(NameAt(ZTexts::MoveNames, ComboBoxPgCarMovimento->Index()),
                                             LabelPgCarTempo->Text());
    default:
        return QString();
    }
}

void TFMain::RefreshEventDetail()
{
    const int row = LVEvents->Selected();
    if (row < 0)
        return;
    const QString detail = EventDetailText();
    LVEvents->SetDetail(row, detail);
    WriteSelectedEvent(ZColumns::Detail, detail);
}

void TFMain::DeleteEvent(int id)
{
    if (!FDQry)
        return;
    try {
        TQueryCloser closer{FDQry.get()};
        DeleteWhere(*FDQry, ZTables::TabEventos, ZColumns::ID, QString::number(id));
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    if (LVMngr.ID == id)
        LVMngr.action = LVACT_NONE; // the armed event is gone
    RenumberEvents();
    LoadEventList();
}

void TFMain::LVEventsDeleteItem(int row)
{
    const int tag = LVEvents->Item(row).tag;
    if (tag > 0)
        DeleteEvent(tag);
}

void TFMain::DeleteLabEvent(std::int32_t id)
{
    DeleteEvent(id);
}

void TFMain::RenumberEvents()
{
    if (!FDQry)
        return;
    try {
        TQueryCloser closer{FDQry.get()};
        FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
        // One transaction: a file is never left half renumbered, and a long
        // file renumbers in milliseconds.
        TFDTransaction transaction(*FDQry);
        int order = 1;
        for (FDQry->First(); !FDQry->Eof(); FDQry->Next(), ++order) {
            if (FDQry->AsInteger(ZColumns::EvtOrder) == order)
                continue;
            FDQry->Edit();
            FDQry->SetField(ZColumns::EvtOrder, order);
            FDQry->Post();
        }
        transaction.Commit();
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::ReadEventRow()
{
    std::uint8_t moveTime = ProgCarTime;
    ReadEventRow(*FDQry, LabType, Fevent, FpktCar, moveTime);
    ProgCarTime = moveTime;
}

void TFMain::ReadEventRow(const TFDQuery &query, enZTrikContext lab, TLabEvent &event, TPackCar &move,
                          std::uint8_t &moveTime)
{
    event.id = static_cast<std::uint8_t>(query.AsInteger(ZColumns::EvtOrder)); // its low 8 bits
    switch (lab) {
    case ZTRIK_LABBUZZER:
        event.device = LAB_DEV_BUZZER;
        event.frequency = static_cast<std::uint16_t>(
            TLabs::CalcBuzFreq(static_cast<std::uint32_t>(query.AsInteger(ZColumns::BuzFreq))));
        event.time = static_cast<std::uint16_t>(query.AsInteger(ZColumns::BuzTime));
        break;
    case ZTRIK_LABLED:
        event.device = TLabs::LedSelect(static_cast<std::uint8_t>(query.AsInteger(ZColumns::LedColor)));
        event.frequency = static_cast<std::uint16_t>(query.AsInteger(ZColumns::LedFreq));
        event.time = static_cast<std::uint16_t>(query.AsInteger(ZColumns::LedTime));
        break;
    case ZTRIK_LABPROG:
        move.setCommand(static_cast<std::uint16_t>(query.AsInteger(ZColumns::PgCarMov)));
        move.setSpeed(static_cast<std::uint16_t>(query.AsInteger(ZColumns::PgCarVel)));
        move.setCurve(static_cast<std::uint16_t>(query.AsInteger(ZColumns::PgCarCurve)));
        moveTime = static_cast<std::uint8_t>(query.AsInteger(ZColumns::PgCarTime));
        break;
    default:
        break;
    }
}
