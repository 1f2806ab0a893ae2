#pragma once

// Control models of the windows. The form class holds the state of every
// control that behaviour reads or writes (visible, enabled, checked, value,
// text, held); the QML form description binds to these models and forwards
// gestures to them. Setters emit only on a real change.
// They live on the UI thread only: what the kit's sending thread needs of
// them is handed to it as a copy.

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

// Anything with a visible and an enabled state (layouts, rows, panels).
class TControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ Visible WRITE SetVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool enabled READ Enabled WRITE SetEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString name READ Name CONSTANT)

public:
    explicit TControl(const QString &name, QObject *parent = nullptr, bool visible = true);

    QString Name() const { return objectName(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

signals:
    void visibleChanged();
    void enabledChanged();

private:
    bool FVisible;
    bool FEnabled = true;
};

// A text label (also a rectangle button's caption).
class TLabelCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY textChanged)

public:
    TLabelCtl(const QString &name, const QString &text, QObject *parent = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString &text);

signals:
    void textChanged();

private:
    QString FText;
};

// A slider (track bar): range, step (frequency) and value. The value is
// kept within the range and on the step grid counted from the minimum.
class TTrackBarCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(double min READ Min NOTIFY rangeChanged)
    Q_PROPERTY(double max READ Max NOTIFY rangeChanged)
    Q_PROPERTY(double frequency READ Frequency WRITE SetFrequency NOTIFY rangeChanged)
    Q_PROPERTY(double value READ Value WRITE SetValue NOTIFY valueChanged)
    Q_PROPERTY(bool pressed READ Pressed WRITE SetPressed NOTIFY pressedChanged)

public:
    TTrackBarCtl(const QString &name, double min, double max, double value,
                 double frequency = 0, QObject *parent = nullptr);

    double Min() const { return FMin; }
    double Max() const { return FMax; }
    double Frequency() const { return FFrequency; }
    void SetFrequency(double frequency);
    double Value() const { return FValue; }
    void SetValue(double value);
    // The whole part of the value (the fraction dropped).
    int IntValue() const;

    bool Pressed() const { return FPressed; }
    // A press followed by its release is a click.
    void SetPressed(bool pressed);
    // The user moved the slider (mouse, keyboard or the accessibility
    // interface). A move made without a press (keys, an accessible value)
    // is a whole gesture, so it counts as a click too.
    Q_INVOKABLE void userMove(double value);

signals:
    void rangeChanged();
    void valueChanged();
    void pressedChanged();
    void changed(); // the value changed (by the user or by code)
    void clicked();

private:
    double Snap(double value) const;

    double FMin;
    double FMax;
    double FFrequency;
    double FValue;
    bool FPressed = false;
};

// A button: a caption, a fill colour, and whether it is held down.
class TButtonCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)
    Q_PROPERTY(bool down READ IsDown WRITE SetDown NOTIFY downChanged)
    Q_PROPERTY(bool lit READ IsLit NOTIFY litChanged)

public:
    TButtonCtl(const QString &name, const QString &text, QObject *parent = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString &text);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    bool IsDown() const { return FDown; }
    void SetDown(bool down);
    // Lit: an arrow key drives what this pad button drives.
    bool IsLit() const { return FLit; }
    void SetLit(bool lit);

    Q_INVOKABLE void click() { emit clicked(); }

signals:
    void textChanged();
    void colorChanged();
    void downChanged();
    void litChanged();
    void clicked();

private:
    QString FText;
    QColor FColor;
    bool FDown{false};
    bool FLit = false;
};

// A layout that code can turn and size: rotation in degrees, and its
// height as a share of its parent's (0 = the form description decides).
class TLayoutCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(double rotation READ Rotation WRITE SetRotation NOTIFY rotationChanged)
    Q_PROPERTY(double heightRatio READ HeightRatio WRITE SetHeightRatio NOTIFY heightRatioChanged)

public:
    explicit TLayoutCtl(const QString &name, QObject *parent = nullptr, bool visible = true);

    double Rotation() const { return FRotation; }
    void SetRotation(double rotation);
    double HeightRatio() const { return FHeightRatio; }
    void SetHeightRatio(double ratio);

signals:
    void rotationChanged();
    void heightRatioChanged();

private:
    double FRotation = 0;
    double FHeightRatio = 0;
};

// A text box (the lab file's name).
class TEditCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text WRITE SetText NOTIFY textChanged)
    Q_PROPERTY(QString prompt READ Prompt CONSTANT)

public:
    TEditCtl(const QString &name, const QString &prompt, QObject *parent = nullptr);

    QString Text() const { return FText; }
    void SetText(const QString &text);
    QString Prompt() const { return FPrompt; }

signals:
    void textChanged();

private:
    QString FText;
    QString FPrompt;
};

// A selector (combo box): its items and the selected index (-1: none).
// SetIndex is what code does; userSelect is the user choosing an item, which
// also closes the list (the closePopup handler runs).
class TComboCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ Items NOTIFY itemsChanged)
    Q_PROPERTY(int index READ Index WRITE SetIndex NOTIFY indexChanged)
    // The selector's list is open on screen: it has the keys (Escape closes
    // the list, not the page).
    Q_PROPERTY(bool listOpen READ ListOpen WRITE SetListOpen NOTIFY listOpenChanged)

public:
    TComboCtl(const QString &name, const QStringList &items, int index, QObject *parent = nullptr);

    bool ListOpen() const { return FListOpen; }
    void SetListOpen(bool open);

    QStringList Items() const { return FItems; }
    // New items; the selection is kept when it still fits, else none.
    void SetItems(const QStringList &items);
    int Count() const { return FItems.size(); }
    QString Text() const { return FItems.value(FIndex); }
    int Index() const { return FIndex; }
    // An index outside the items leaves nothing selected (-1).
    void SetIndex(int index);
    Q_INVOKABLE void userSelect(int index);

signals:
    void itemsChanged();
    void indexChanged();
    void closePopup();
    void listOpenChanged();

private:
    QStringList FItems;
    int FIndex;
    bool FListOpen = false;
};

// A spin box: range, step and value. A value outside the range is clamped.
// Its change handler (changed) runs on every real change, by the user or by
// code; exited runs when the user leaves the box.
class TSpinCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int min READ Min CONSTANT)
    Q_PROPERTY(int max READ Max CONSTANT)
    Q_PROPERTY(int step READ Step CONSTANT)
    Q_PROPERTY(int value READ Value WRITE SetValue NOTIFY valueChanged)

public:
    TSpinCtl(const QString &name, int min, int max, int step, int value, QObject *parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Step() const { return FStep; }
    int Value() const { return FValue; }
    void SetValue(int value);
    Q_INVOKABLE void userSet(int value) { SetValue(value); }
    Q_INVOKABLE void exit() { emit exited(); }

signals:
    void valueChanged();
    void changed();
    void exited();

private:
    int FMin;
    int FMax;
    int FStep;
    int FValue;
};

// A read-only log (memo): its lines, shown as one text.
class TMemoCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text NOTIFY textChanged)

public:
    explicit TMemoCtl(const QString &name, QObject *parent = nullptr);

    QStringList Lines() const { return FLines; }
    QString Text() const { return FLines.join(QLatin1Char('\n')); }
    void AddLine(const QString &line);
    void Clear();

signals:
    void textChanged();

private:
    QStringList FLines;
};

// A progress bar: a value from 0 to 100.
class TProgressCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(double value READ Value NOTIFY valueChanged)

public:
    explicit TProgressCtl(const QString &name, QObject *parent = nullptr, bool visible = true);

    double Value() const { return FValue; }
    void SetValue(double value);

signals:
    void valueChanged();

private:
    double FValue = 0;
};

// A list view of image-and-text rows (the menu, the lab files, the lab
// events). A row may carry a detail line; the list may mark one row as
// selected. Rows offer a click, a delete gesture and a button of their own.
// Every row also carries the list itself (role "list"): a row's delegate sees
// nothing of the page around it, and forwards its gestures to that.
class TListViewModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    Q_PROPERTY(bool visible READ Visible WRITE SetVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool enabled READ Enabled WRITE SetEnabled NOTIFY enabledChanged)
    Q_PROPERTY(int selected READ Selected WRITE SetSelected NOTIFY selectedChanged)
    // The row being played now (a lab run), -1 for none.
    Q_PROPERTY(int playing READ Playing NOTIFY playingChanged)

public:
    struct TItem {
        QString text;
        QString image; // resource path of the picture; empty for none
        int tag = 0;
        QString detail;
    };
    enum Roles { TextRole = Qt::UserRole + 1, ImageRole, TagRole, DetailRole, ListRole };

    explicit TListViewModel(const QString &name, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int Count() const { return FItems.size(); }
    TItem Item(int row) const { return FItems.value(row); }
    void BeginUpdate();
    void EndUpdate();
    void Clear();
    void Add(const TItem &item);
    // One row in or out, the rest kept where they are (a view keeps its
    // place); the selected and playing rows follow their items, and a
    // removed one leaves none.
    void Insert(int row, const TItem &item);
    void Remove(int row);
    // The texts of the rows from first on, in one change.
    void SetTexts(int first, const QStringList &texts);

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    // The selected row, -1 for none.
    int Selected() const { return FSelected; }
    void SetSelected(int row);
    int Playing() const { return FPlaying; }
    void SetPlaying(int row);
    // The row whose tag is tag, -1 for none.
    int RowOfTag(int tag) const;
    // Sets one row's detail line.
    void SetDetail(int row, const QString &detail);

    Q_INVOKABLE QString textAt(int row) const { return FItems.value(row).text; }
    Q_INVOKABLE QString detailAt(int row) const { return FItems.value(row).detail; }
    // Forwarded gestures on a row: a click, the delete gesture, its button.
    Q_INVOKABLE void itemClick(int row) { if (ValidRow(row)) emit itemClicked(row); }
    Q_INVOKABLE void itemDelete(int row) { if (ValidRow(row)) emit itemDeleteRequested(row); }
    Q_INVOKABLE void itemButton(int row) { if (ValidRow(row)) emit itemButtonClicked(row); }

signals:
    void countChanged();
    void visibleChanged();
    void enabledChanged();
    void selectedChanged();
    void playingChanged();
    void itemClicked(int row);
    void itemDeleteRequested(int row);
    void itemButtonClicked(int row);

private:
    bool ValidRow(int row) const { return row >= 0 && row < FItems.size(); }
    // The selected and playing rows after rows moved (follow: old row -> new, -1 gone).
    void FollowRows(const std::function<int(int)> &follow);

    QVector<TItem> FItems;
    QVector<TItem> FPending;
    int FUpdating = 0;
    bool FVisible = true;
    bool FEnabled = true;
    int FSelected = -1;
    int FPlaying = -1;
};
