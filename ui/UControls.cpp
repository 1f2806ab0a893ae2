/*
 * Implements the control models declared in UControls.h. Most setters compare the new value with
 * the stored one and emit their notify signal only when it differs; the track bar, combo, spin box
 * and progress bar first snap, clamp or normalize the value. The track bar and spin box emit
 * changed right after valueChanged. TListViewModel keeps its visible rows in FItems; between
 * BeginUpdate and EndUpdate, Clear, Add, Insert and Remove edit FPending instead, and the
 * outermost EndUpdate publishes it as one model reset. Insert and Remove move the selected and
 * playing marks through FollowRows.
 */
#include "UControls.h"

#include <algorithm>
#include <cmath>
#include <utility>

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(const QString &name, QObject *parent, bool visible)
    : QObject(parent), FVisible(visible)
{
    setObjectName(name);
}

void TControl::SetVisible(bool visible)
{
    // std::exchange stores the new value and returns the old one, so this one comparison both
    // assigns and detects whether anything changed.
    if (std::exchange(FVisible, visible) == visible)
        return;
    emit visibleChanged();
}

void TControl::SetEnabled(bool enabled)
{
    if (std::exchange(FEnabled, enabled) == enabled)
        return;
    emit enabledChanged();
}

// ---------------------------------------------------------------------------
// TLabelCtl

TLabelCtl::TLabelCtl(const QString &name, const QString &text, QObject *parent)
    : TControl(name, parent), FText(text)
{
}

void TLabelCtl::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    emit textChanged();
}

// ---------------------------------------------------------------------------
// TTrackBarCtl

TTrackBarCtl::TTrackBarCtl(const QString &name, double min, double max, double value,
                           double frequency, QObject *parent)
    : TControl(name, parent), FMin(min), FMax(max), FFrequency(frequency), FValue(value)
{
    // The initializer stored the raw value; it is snapped here because Snap reads FMin, FMax and
    // FFrequency, which are initialized before FValue.
    FValue = Snap(value);
}

void TTrackBarCtl::SetFrequency(double frequency)
{
    if (FFrequency == frequency)
        return;
    FFrequency = frequency;
    emit rangeChanged();
    // Moves the current value onto the new grid; valueChanged and changed fire only if that
    // actually moves it.
    SetValue(Value());
}

double TTrackBarCtl::Snap(double value) const
{
    // A NaN becomes the minimum.
    if (std::isnan(value))
        value = FMin;
    if (FFrequency > 0)
        value = FMin + std::round((value - FMin) / FFrequency) * FFrequency;
    // Clamping comes after snapping. With min 0, max 12 and frequency 5, 13 snaps to 15 and is
    // then clamped to 12.
    return std::clamp(value, FMin, FMax);
}

void TTrackBarCtl::SetValue(double value)
{
    const double snapped = Snap(value);
    if (std::exchange(FValue, snapped) == snapped)
        return;
    emit valueChanged();
    emit changed();
}

int TTrackBarCtl::IntValue() const
{
    // Truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<int>(std::trunc(Value()));
}

void TTrackBarCtl::SetPressed(bool pressed)
{
    if (FPressed == pressed)
        return;
    FPressed = pressed;
    emit pressedChanged();
    // Only the release emits clicked, after pressedChanged; a press on its own never does.
    if (!pressed)
        emit clicked();
}

void TTrackBarCtl::userMove(double value)
{
    const double before = Value();
    SetValue(value);
    // While pressed, moves only change the value and the click waits for the release. An unpressed
    // move clicks only if the snapped value differs, so a key pushing past the end of the range
    // gives no click.
    if (!FPressed && Value() != before)
        emit clicked();
}

// ---------------------------------------------------------------------------
// TButtonCtl

TButtonCtl::TButtonCtl(const QString &name, const QString &text, QObject *parent)
    : TControl(name, parent), FText(text)
{
}

void TButtonCtl::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    emit textChanged();
}

void TButtonCtl::SetColor(const QColor &color)
{
    if (FColor == color)
        return;
    FColor = color;
    emit colorChanged();
}

void TButtonCtl::SetDown(bool down)
{
    if (std::exchange(FDown, down) == down)
        return;
    emit downChanged();
}

void TButtonCtl::SetLit(bool lit)
{
    if (FLit == lit)
        return;
    FLit = lit;
    emit litChanged();
}

// ---------------------------------------------------------------------------
// TLayoutCtl

TLayoutCtl::TLayoutCtl(const QString &name, QObject *parent, bool visible)
    : TControl(name, parent, visible)
{
}

void TLayoutCtl::SetRotation(double rotation)
{
    if (FRotation == rotation)
        return;
    FRotation = rotation;
    emit rotationChanged();
}

void TLayoutCtl::SetHeightRatio(double ratio)
{
    if (FHeightRatio == ratio)
        return;
    FHeightRatio = ratio;
    emit heightRatioChanged();
}

// ---------------------------------------------------------------------------
// TEditCtl

TEditCtl::TEditCtl(const QString &name, const QString &prompt, QObject *parent)
    : TControl(name, parent), FPrompt(prompt)
{
}

void TEditCtl::SetText(const QString &text)
{
    if (FText == text)
        return;
    FText = text;
    emit textChanged();
}

// ---------------------------------------------------------------------------
// TComboCtl

TComboCtl::TComboCtl(const QString &name, const QStringList &items, int index, QObject *parent)
    : TControl(name, parent), FItems(items), FIndex(index >= 0 && index < items.size() ? index : -1)
{
}

void TComboCtl::SetListOpen(bool open)
{
    if (FListOpen == open)
        return;
    FListOpen = open;
    emit listOpenChanged();
}

void TComboCtl::SetIndex(int index)
{
    // Any out-of-range index becomes -1, so Text() then returns an empty string via
    // QStringList::value.
    if (index < 0 || index >= FItems.size())
        index = -1;
    if (FIndex == index)
        return;
    FIndex = index;
    emit indexChanged();
}

void TComboCtl::SetItems(const QStringList &items)
{
    if (FItems == items)
        return;
    FItems = items;
    emit itemsChanged();
    // itemsChanged comes first. An index that still fits is kept even if it now names a different
    // item; one past the new end drops to -1.
    if (FIndex >= FItems.size())
        SetIndex(-1);
}

void TComboCtl::userSelect(int index)
{
    SetIndex(index);
    // Emitted even when the index did not change, so choosing the current item again still closes
    // the list.
    emit closePopup();
}

// ---------------------------------------------------------------------------
// TSpinCtl

TSpinCtl::TSpinCtl(const QString &name, int min, int max, int step, int value, QObject *parent)
    : TControl(name, parent), FMin(min), FMax(max), FStep(step), FValue(std::clamp(value, min, max))
{
}

void TSpinCtl::SetValue(int value)
{
    // Clamped before the comparison, so 500 on a 0..100 box already at 100 emits nothing.
    value = std::clamp(value, FMin, FMax);
    if (FValue == value)
        return;
    FValue = value;
    emit valueChanged();
    emit changed();
}

// ---------------------------------------------------------------------------
// TMemoCtl

TMemoCtl::TMemoCtl(const QString &name, QObject *parent) : TControl(name, parent) {}

void TMemoCtl::AddLine(const QString &line)
{
    FLines.append(line);
    // Emits on every call; Clear emits only if there were lines.
    emit textChanged();
}

void TMemoCtl::Clear()
{
    if (FLines.isEmpty())
        return;
    FLines.clear();
    emit textChanged();
}

// ---------------------------------------------------------------------------
// TProgressCtl

TProgressCtl::TProgressCtl(const QString &name, QObject *parent, bool visible)
    : TControl(name, parent, visible)
{
}

void TProgressCtl::SetValue(double value)
{
    // Values outside 0 to 100 are pinned to the nearer end.
    value = std::clamp(value, 0.0, 100.0);
    if (FValue == value)
        return;
    FValue = value;
    emit valueChanged();
}

// ---------------------------------------------------------------------------
// TListViewModel

TListViewModel::TListViewModel(const QString &name, QObject *parent)
    : QAbstractListModel(parent)
{
    setObjectName(name);
}

int TListViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : FItems.size();
}

QVariant TListViewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= FItems.size())
        return {};
    const TItem &item = FItems.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return item.text;
    case ImageRole:
        return item.image;
    case TagRole:
        return item.tag;
    case DetailRole:
        return item.detail;
    case ListRole:
        // Hands each delegate this model so it can forward gestures; the const_cast is needed
        // because data() is const.
        return QVariant::fromValue(const_cast<TListViewModel *>(this));
    default:
        return {};
    }
}

QHash<int, QByteArray> TListViewModel::roleNames() const
{
    return {{TextRole, "text"}, {ImageRole, "image"}, {TagRole, "tag"}, {DetailRole, "detail"}, {ListRole, "list"}};
}

void TListViewModel::BeginUpdate()
{
    // Calls nest. Only the outermost copies the current rows into FPending, which then collects
    // the edits.
    if (FUpdating++ == 0)
        FPending = FItems;
}

void TListViewModel::EndUpdate()
{
    // An EndUpdate with no open update does nothing, and inner ones only decrement the count. The
    // outermost replaces the rows under a model reset.
    if (FUpdating == 0 || --FUpdating > 0)
        return;
    const int before = FItems.size();
    beginResetModel();
    FItems = FPending;
    FPending.clear();
    endResetModel();
    SetSelected(-1); // a rebuilt list has no row selected
    SetPlaying(-1);
    // countChanged fires only when the number of rows differs from before the reset.
    if (FItems.size() != before)
        emit countChanged();
}

void TListViewModel::Clear()
{
    if (FUpdating > 0) {
        // During an update only the pending rows are emptied; the shown rows stay until EndUpdate.
        FPending.clear();
        return;
    }
    if (FItems.isEmpty())
        return;
    beginResetModel();
    FItems.clear();
    endResetModel();
    SetSelected(-1);
    SetPlaying(-1);
    emit countChanged();
}

void TListViewModel::Add(const TItem &item)
{
    if (FUpdating > 0) {
        FPending.append(item);
        return;
    }
    beginInsertRows(QModelIndex(), FItems.size(), FItems.size());
    FItems.append(item);
    endInsertRows();
    emit countChanged();
}

void TListViewModel::Insert(int row, const TItem &item)
{
    // The row is clamped against the vector being edited: a negative row inserts at the front, and
    // one past the end appends.
    QVector<TItem> &items = FUpdating > 0 ? FPending : FItems;
    row = std::clamp(row, 0, int(items.size()));
    if (FUpdating > 0) {
        items.insert(row, item);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    FItems.insert(row, item);
    endInsertRows();
    // Marks at or after the insertion point shift down one: with row 3 selected, inserting at 2
    // makes it 4.
    FollowRows([row](int at) { return at >= row ? at + 1 : at; });
    emit countChanged();
}

void TListViewModel::FollowRows(const std::function<int(int)> &follow)
{
    // follow returns -1 for a mark whose row is gone, which clears it.
    if (FSelected >= 0 && follow(FSelected) != FSelected) {
        FSelected = follow(FSelected);
        emit selectedChanged();
    }
    if (FPlaying >= 0 && follow(FPlaying) != FPlaying) {
        FPlaying = follow(FPlaying);
        emit playingChanged();
    }
}

void TListViewModel::Remove(int row)
{
    if (FUpdating > 0) {
        // An out-of-range row is ignored in both modes.
        if (row >= 0 && row < FPending.size())
            FPending.remove(row);
        return;
    }
    if (!ValidRow(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    FItems.remove(row);
    endRemoveRows();
    // Removing row 2 clears a mark on 2, turns 5 into 4 and leaves 1 alone.
    FollowRows([row](int at) { return at == row ? -1 : (at > row ? at - 1 : at); });
    emit countChanged();
}

void TListViewModel::SetTexts(int first, const QStringList &texts)
{
    int last = -1;
    // Rows are checked against FItems and the loop stops at the first row past its end, dropping
    // the remaining texts. During an update the shown rows are changed too, and the pending copy
    // is changed only where it has that row.
    for (int i = 0; i < texts.size() && ValidRow(first + i); ++i) {
        FItems[first + i].text = texts.at(i);
        if (FUpdating > 0 && first + i < FPending.size())
            FPending[first + i].text = texts.at(i);
        last = first + i;
    }
    if (last >= first)
        emit dataChanged(index(first), index(last), {Qt::DisplayRole, TextRole});
}

void TListViewModel::SetPlaying(int row)
{
    // Any invalid row, including -1, means no row is playing.
    if (!ValidRow(row))
        row = -1;
    if (FPlaying == row)
        return;
    FPlaying = row;
    emit playingChanged();
}

void TListViewModel::SetSelected(int row)
{
    if (!ValidRow(row))
        row = -1;
    if (FSelected == row)
        return;
    FSelected = row;
    emit selectedChanged();
}

int TListViewModel::RowOfTag(int tag) const
{
    // A linear scan; with duplicate tags, the first matching row wins.
    for (int row = 0; row < FItems.size(); ++row)
        if (FItems.at(row).tag == tag)
            return row;
    return -1;
}

void TListViewModel::SetDetail(int row, const QString &detail)
{
    // Nothing is emitted for an invalid row or an unchanged detail.
    if (!ValidRow(row) || FItems.at(row).detail == detail)
        return;
    FItems[row].detail = detail;
    if (FUpdating > 0 && row < FPending.size())
        FPending[row].detail = detail;
    const QModelIndex at = index(row);
    emit dataChanged(at, at, {DetailRole});
}

void TListViewModel::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    FVisible = visible;
    emit visibleChanged();
}

void TListViewModel::SetEnabled(bool enabled)
{
    if (FEnabled == enabled)
        return;
    FEnabled = enabled;
    emit enabledChanged();
}
