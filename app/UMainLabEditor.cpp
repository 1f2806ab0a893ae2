// TFMain, lab events editor: the event list of the open lab file, adding,
// selecting and editing an event (one column written at once), deleting and
// renumbering, the detail texts, and reading a row into the records that
// are sent to the kit.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "ULabEventDetail.h"
#include "UMainLabQuery.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QLocale>

#include <algorithm>
#include <chrono>

QString TFMain::ProgCarUnitText()
{
    return QLocale().toString(std::chrono::duration<double>(PROG_CAR_UNIT).count(), 'f', 3);
}

int TFMain::SelectedEventId() const
{
    const int row = LVEvents->Selected();
    return row < 0 ? 0 : LVEvents->Item(row).tag;
}

void TFMain::ShowLabSettingsPanel()
{
    FLabEventEditor->ShowSettings();
}

void TFMain::LoadEventList()
{
    LVEvents->BeginUpdate();
    LVEvents->Clear();
    try {
        if (FDQry) {
            TQueryCloser closer{FDQry.get()};
            FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
            for (FDQry->First(); !FDQry->Eof(); FDQry->Next())
                LVEvents->Add({FDQry->AsString(ZColumns::EvtOrder), QString(), FDQry->AsInteger(ZColumns::ID),
                               ShownDetail(*FDQry)});
        }
    } catch (const EDatabaseError &e) {
        LabReadFailed(e);
    }
    LVEvents->EndUpdate();
}

// The detail line of the row of the open lab that row stands on, built from
// its values in the program's language (the stored text is Portuguese).
QString TFMain::ShownDetail(const TFDQuery &row) const
{
    const auto values = TLabEventDetail::FromColumns([&row](const QString &column) { return row.AsInteger(column); });
    return TLabEventDetail::Shown(TLabEventEditor::LabOf(LabType), values);
}

void TFMain::ResetEventEditor()
{
    FLabEventEditor->ResetChoices();
}

void TFMain::BtEvtAddClick()
{
    // The file stays as it is while a programmed run plays it or a drive is
    // recorded into it.
    if (FLabPlayback->EditLocked())
        return;
    ResetEventEditor();
    const TLabEventEditor &e = *FLabEventEditor;
    const int file = FLabFileID;
    const QString detail = EventDetailText();
    const QList<std::pair<QString, QVariant>> values{
        {ZColumns::IDArquivo, file},
        {ZColumns::LedColor, e.LedColor()},
        {ZColumns::LedFreq, e.LedFreq()},
        {ZColumns::LedTime, e.LedTime()},
        {ZColumns::BuzFreq, e.BuzNote()},
        {ZColumns::BuzTime, e.BuzTime()},
        {ZColumns::Detail, detail},
        {ZColumns::PgCarTime, e.MoveTime()},
        {ZColumns::PgCarMov, e.Move()},
        {ZColumns::PgCarVel, e.Speed()},
        {ZColumns::PgCarCurve, e.Curve()},
    };
    // One statement with every value (never a blank row filled in later),
    // numbered after the file's events as they stand when it is written
    // (counted through the index on IDArquivo: the file's rows only).
    auto added = std::make_shared<std::pair<int, int>>(0, 0); // ID, order
    const int outcome = RunLabAction(tr("o novo evento"), [file, values, added](TFDQuery &q) {
        q.Open(QStringLiteral("SELECT COUNT(*) AS n FROM TabEventos WHERE IDArquivo = ?"), {file});
        const int count = q.AsInteger(QStringLiteral("n"));
        q.Close();
        auto row = values;
        row.append({ZColumns::EvtOrder, count + 1});
        added->first = InsertRecord(q, ZTables::TabEventos, row);
        added->second = count + 1;
        if (added->first <= 0)
            throw EDatabaseError(tr(ZTexts::NaoFoiPossivelCriar));
    });
    if (outcome != TDBActionQueue::Done)
        return; // failed: the reason is shown; deferred: listed once written
    // The new event goes in last (the highest ID) and is the one selected:
    // the settings panel, which already shows its values, edits it, and the
    // Delete key deletes it.
    const int row = LVEvents->Count();
    LVEvents->Insert(row, {QString::number(added->second), QString(), added->first,
                           TLabEventDetail::Shown(TLabEventEditor::LabOf(LabType), TLabEventDetail::Of(e))});
    LVEvents->SetSelected(row);
    LVMngr.LV = LVEvents;
    LVMngr.ID = added->first;
    LVMngr.action = LVACT_DEL;
    FEditsHeldByLock.clear();
    FPgCarTimeStored = e.MoveTime();
    ShowLabSettingsPanel();
}

void TFMain::AppendProgCarMoves(const std::vector<TRecordedMove> &moves)
{
    if (moves.empty())
        return;
    const int file = FLabFileID;
    // Every column, as "Adicionar" writes them; the LED and buzzer columns
    // as a new event of this page gets them.
    const TLabEventEditor &e = *FLabEventEditor;
    const auto moveValues = [](const TRecordedMove &move) {
        TLabEventDetail::TValues values;
        values.move = move.command;
        values.moveTime = move.units;
        return values;
    };
    QList<QList<std::pair<QString, QVariant>>> rows;
    for (const TRecordedMove &move : moves)
        rows.append({
            {ZColumns::IDArquivo, file},
            {ZColumns::LedColor, TLabEventEditor::LED_GREEN},
            {ZColumns::LedFreq, e.LedFreq()},
            {ZColumns::LedTime, e.LedTime()},
            {ZColumns::BuzFreq, 0},
            {ZColumns::BuzTime, e.BuzTime()},
            {ZColumns::Detail, TLabEventDetail::Stored(TLabEventEditor::ProgCar, moveValues(move))},
            {ZColumns::PgCarTime, move.units},
            {ZColumns::PgCarMov, int(move.command)},
            {ZColumns::PgCarVel, int(move.speed)},
            {ZColumns::PgCarCurve, int(move.curve)},
        });
    // One transaction: every move, numbered after the file's events as they
    // stand when it is written, or none.
    auto added = std::make_shared<QList<std::pair<int, int>>>(); // ID, order
    const int outcome = RunLabAction(tr("os movimentos dirigidos"), [file, rows, added](TFDQuery &q) {
        added->clear();
        q.Open(QStringLiteral("SELECT COUNT(*) AS n FROM TabEventos WHERE IDArquivo = ?"), {file});
        const int count = q.AsInteger(QStringLiteral("n"));
        q.Close();
        for (int i = 0; i < rows.size(); ++i) {
            auto row = rows.at(i);
            row.append({ZColumns::EvtOrder, count + 1 + i});
            const int id = InsertRecord(q, ZTables::TabEventos, row);
            if (id <= 0)
                throw EDatabaseError(tr(ZTexts::NaoFoiPossivelCriar));
            added->append({id, count + 1 + i});
        }
    });
    if (outcome != TDBActionQueue::Done || FNavigation->Page() != TNavigation::LabEvents)
        return; // failed: the reason is shown; deferred: listed once written; the page left: stored
    // Listed at once, in order, after the file's events; the last one is
    // selected for editing, as an added event is.
    for (int i = 0; i < added->size(); ++i) {
        const TRecordedMove &move = moves.at(std::size_t(i));
        LVEvents->Insert(LVEvents->Count(), {QString::number(added->at(i).second), QString(), added->at(i).first,
                                             TLabEventDetail::Shown(TLabEventEditor::ProgCar, moveValues(move))});
    }
    const int last = LVEvents->Count() - 1;
    LVEvents->SetSelected(last);
    LVMngr.LV = LVEvents;
    LVMngr.ID = added->constLast().first;
    LVMngr.action = LVACT_DEL;
    ShowLabSettingsPanel();
    LoadEventEditor(added->constLast().first);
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
        TLabEventEditor &e = *FLabEventEditor;
        e.SetLedColor(FDQry->AsInteger(ZColumns::LedColor));
        e.SetLedTime(FDQry->AsInteger(ZColumns::LedTime));
        e.SetLedFreq(FDQry->AsInteger(ZColumns::LedFreq));
        e.SetBuzTime(FDQry->AsInteger(ZColumns::BuzTime));
        e.SetBuzNote(FDQry->AsInteger(ZColumns::BuzFreq));
        e.SetMove(FDQry->AsInteger(ZColumns::PgCarMov));
        e.SetMoveTime(FDQry->AsInteger(ZColumns::PgCarTime));
        FPgCarTimeStored = FDQry->AsInteger(ZColumns::PgCarTime);
        e.SetSpeed(FDQry->AsInteger(ZColumns::PgCarVel));
        e.SetCurve(FDQry->AsInteger(ZColumns::PgCarCurve));
    } catch (const EDatabaseError &e) {
        LabReadFailed(e);
    }
}

// An edit of the selected event: the column and the detail text it changes
// in one statement, and the list shows the new detail at once.
void TFMain::WriteSelectedEvent(const QString &column, const QVariant &value)
{
    const int id = SelectedEventId();
    if (id <= 0)
        return; // no event selected: nothing to write to
    RefreshEventDetail();
    // The column and the event's detail text in one write.
    const QString detail = EventDetailText();
    RunLabAction(tr("a alteração do evento"), [id, column, value, detail](TFDQuery &q) {
        TFDQuery::CheckIdentifier(column);
        q.ExecSQL(QStringLiteral("UPDATE TabEventos SET %1 = ?, Detail = ? WHERE ID = ?").arg(column),
                  {value, detail, id});
    });
}

void TFMain::ConnectLabEventEditor()
{
    TLabEventEditor *e = FLabEventEditor;
    connect(e, &TLabEventEditor::chosen, this, [this](TLabEventEditor::TField field) {
        switch (field) {
        case TLabEventEditor::LedColorField:
            CBLedColorClosePopup();
            break;
        case TLabEventEditor::BuzNoteField:
            CBBuzFreqClosePopup();
            break;
        case TLabEventEditor::MoveField:
            ComboBoxPgCarMovimentoClosePopup();
            break;
        default:
            break;
        }
    });
    connect(e, &TLabEventEditor::released, this, [this](TLabEventEditor::TField field) {
        if (field == TLabEventEditor::CurveField)
            TrackBarLabProgCarCurveClick();
        else if (field == TLabEventEditor::SpeedField)
            TrackBarLabProgCarVelClick();
    });
    connect(e, &TLabEventEditor::ledTimeChanged, this, &TFMain::SBLedTimeChange);
    connect(e, &TLabEventEditor::ledFreqChanged, this, &TFMain::SBLedFreqChange);
    connect(e, &TLabEventEditor::buzTimeChanged, this, &TFMain::SBBuzTimeChange);
    connect(e, &TLabEventEditor::moveTimeChanged, this, &TFMain::SpinBoxPgCarTempoChange);
    connect(e, &TLabEventEditor::moveTimeLeft, this, &TFMain::SpinBoxPgCarTempoExit);
    // "Adicionar" waits while a programmed run or a recording holds the file.
    e->SetAddAvailable(!FLabPlayback->EditLocked());
    connect(FLabPlayback, &TLabPlayback::editLockedChanged, e,
            [this] { FLabEventEditor->SetAddAvailable(!FLabPlayback->EditLocked()); });
}

void TFMain::CBLedColorClosePopup()
{
    WriteSelectedEvent(ZColumns::LedColor, FLabEventEditor->LedColor());
}

void TFMain::CBBuzFreqClosePopup()
{
    WriteSelectedEvent(ZColumns::BuzFreq, FLabEventEditor->BuzNote());
}

void TFMain::ComboBoxPgCarMovimentoClosePopup()
{
    WriteSelectedEvent(ZColumns::PgCarMov, FLabEventEditor->Move());
}

void TFMain::SpinEdited(void (TFMain::*handler)(), const QString &column, int value)
{
    if (FFillingEditor)
        return; // the editor is being filled from the database
    if (!UnlockChanges) {
        // Filled a moment ago; a change by the user in the meantime goes
        // in once the lock lifts.
        if (!FEditsHeldByLock.contains(handler))
            FEditsHeldByLock.append(handler);
        return;
    }
    WriteSelectedEvent(column, value);
    if (handler == &TFMain::SpinBoxPgCarTempoChange && SelectedEventId() > 0)
        FPgCarTimeStored = value;
}

void TFMain::ApplyEditsHeldByLock()
{
    const QList<void (TFMain::*)()> held = std::exchange(FEditsHeldByLock, {});
    for (void (TFMain::*handler)() : held)
        (this->*handler)();
}

void TFMain::SBLedTimeChange()
{
    SpinEdited(&TFMain::SBLedTimeChange, ZColumns::LedTime, FLabEventEditor->LedTime());
}

void TFMain::SBLedFreqChange()
{
    SpinEdited(&TFMain::SBLedFreqChange, ZColumns::LedFreq, FLabEventEditor->LedFreq());
}

void TFMain::SBBuzTimeChange()
{
    SpinEdited(&TFMain::SBBuzTimeChange, ZColumns::BuzTime, FLabEventEditor->BuzTime());
}

void TFMain::SpinBoxPgCarTempoChange()
{
    SpinEdited(&TFMain::SpinBoxPgCarTempoChange, ZColumns::PgCarTime, FLabEventEditor->MoveTime());
}

void TFMain::SpinBoxPgCarTempoExit()
{
    // Leaving the box stores a value its change did not (one typed while
    // the lock held); a value already stored is not written again.
    if (FLabEventEditor->MoveTime() != FPgCarTimeStored)
        SpinBoxPgCarTempoChange();
}

void TFMain::TrackBarLabProgCarCurveClick()
{
    WriteSelectedEvent(ZColumns::PgCarCurve, FLabEventEditor->Curve());
}

void TFMain::TrackBarLabProgCarVelClick()
{
    WriteSelectedEvent(ZColumns::PgCarVel, FLabEventEditor->Speed());
}

QString TFMain::EventDetailText() const
{
    return TLabEventDetail::Stored(TLabEventEditor::LabOf(LabType), TLabEventDetail::Of(*FLabEventEditor));
}

void TFMain::RefreshEventDetail()
{
    LVEvents->SetDetail(LVEvents->Selected(),
                        TLabEventDetail::Shown(TLabEventEditor::LabOf(LabType), TLabEventDetail::Of(*FLabEventEditor)));
}

namespace {

// EvtOrder := 1..N in ascending ID, in one statement; rows already in place
// are not written.
void RenumberFile(TFDQuery &q, int file)
{
    q.ExecSQL(QStringLiteral("UPDATE TabEventos SET EvtOrder = n.pos "
                             "FROM (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) AS pos "
                             "FROM TabEventos WHERE IDArquivo = ?) AS n "
                             "WHERE TabEventos.ID = n.ID AND TabEventos.EvtOrder IS NOT n.pos"),
              {file});
}

// The list shows the file's orders as they were read and as this window has
// kept them since: "1".."N" from the top means the file is numbered in place
// (as every delete, add and import leaves it).
bool ListNumberedInPlace(const TListViewModel &list)
{
    for (int row = 0; row < list.Count(); ++row)
        if (list.textAt(row) != QString::number(row + 1))
            return false;
    return true;
}

// Deletes event id of file and renumbers the events after it. When the list
// says the file is numbered in place and the file agrees at the deleted event
// and at its end, only the events after the deleted one move one down
// (through the index, no ordering of the file, only the rows that change);
// otherwise the whole file is renumbered.
void DeleteAndRenumber(TFDQuery &q, int file, int id, bool listInPlace)
{
    bool inPlace = false;
    if (listInPlace) {
        q.Open(QStringLiteral("SELECT EvtOrder AS deleted, "
                              "(SELECT COUNT(*) FROM TabEventos WHERE IDArquivo = ? AND ID < ?) AS before, "
                              "(SELECT COUNT(*) FROM TabEventos WHERE IDArquivo = ?) AS total, "
                              "(SELECT EvtOrder FROM TabEventos WHERE IDArquivo = ? ORDER BY ID DESC LIMIT 1) AS last "
                              "FROM TabEventos WHERE ID = ? AND IDArquivo = ?"),
               {file, id, file, file, id, file});
        inPlace = q.RecordCount() == 1 && !q.FieldByName(QStringLiteral("deleted")).isNull()
            && q.AsInteger(QStringLiteral("deleted")) == q.AsInteger(QStringLiteral("before")) + 1
            && q.AsInteger(QStringLiteral("last")) == q.AsInteger(QStringLiteral("total"));
        q.Close();
    }
    DeleteWhere(q, ZTables::TabEventos, ZColumns::ID, QString::number(id));
    if (inPlace)
        q.ExecSQL(QStringLiteral("UPDATE TabEventos SET EvtOrder = EvtOrder - 1 WHERE IDArquivo = ? AND ID > ?"),
                  {file, id});
    else
        RenumberFile(q, file);
}

} // namespace

void TFMain::DeleteEvent(int id)
{
    const int file = FLabFileID;
    // The event and the renumbering of the rest in one transaction.
    // With a write of this window still waiting for a lock, the list may not
    // show the file as it will be when this one lands.
    const bool listInPlace = FDatabase && FDatabase->Actions()->Pending() == 0 && ListNumberedInPlace(*LVEvents);
    const int outcome = RunLabAction(tr("a exclusão do evento"), [id, file, listInPlace](TFDQuery &q) {
        DeleteAndRenumber(q, file, id, listInPlace);
    });
    if (LVMngr.ID == id)
        LVMngr.action = LVACT_NONE; // the armed event is gone (or goes once written)
    if (outcome == TDBActionQueue::Deferred)
        return; // listed again once written
    const int row = LVEvents->RowOfTag(id);
    if (outcome != TDBActionQueue::Done || row < 0) {
        LoadEventList();
        return;
    }
    // The list keeps its place: the row goes, the ones after it take the
    // order numbers the file now holds, and the next event (or the new
    // last one) is selected for editing. The Delete key waits for a click.
    const bool wasSelected = LVEvents->Selected() == row || LVEvents->Selected() < 0;
    LVEvents->Remove(row);
    // A file renumbered whole may change the rows above too.
    RenumberEvents(listInPlace ? row : 0);
    if (wasSelected && LVEvents->Count() > 0) {
        const int next = std::min(row, int(LVEvents->Count()) - 1);
        LVEvents->SetSelected(next);
        LoadEventEditor(LVEvents->Item(next).tag);
    }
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

void TFMain::RenumberEvents(int fromRow)
{
    // The file itself was renumbered in the delete's transaction.
    QStringList orders;
    orders.reserve(LVEvents->Count() - fromRow);
    for (int at = fromRow; at < LVEvents->Count(); ++at)
        orders << QString::number(at + 1);
    LVEvents->SetTexts(fromRow, orders);
}

void TFMain::ReadEventRow()
{
    std::uint8_t moveTime = ProgCarTime;
    ReadEventRow(*FDQry, LabType, Fevent, FEditorMove, moveTime);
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
