#pragma once

// Control models of the main window. The form class holds the state of every
// control that behaviour reads or writes (visible, enabled, checked, value,
// text, held); the QML form description binds to these models and forwards
// gestures to them. Setters emit only on a real change.
//
// Values the kit control thread reads (a switch's state, a slider's value, a
// pad button held down) are atomics, so the thread reads them without a lock.
// Everything else is used on the UI thread only.

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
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
    bool Visible() const { return FVisible.load(); }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return FEnabled.load(); }
    void SetEnabled(bool enabled);

    // Called after every change of any property of this control; the form
    // uses it to wake the kit control thread.
    void SetChangeHook(std::function<void()> hook) { FChangeHook = std::move(hook); }

signals:
    void visibleChanged();
    void enabledChanged();

protected:
    void Changed();

private:
    std::atomic<bool> FVisible;
    std::atomic<bool> FEnabled{true};
    std::function<void()> FChangeHook;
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

// A switch. Its handler (the switched signal) runs whenever its state
// changes, whether the user flipped it or code set it; setting the state it
// already has runs nothing.
class TSwitchCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ IsChecked WRITE SetChecked NOTIFY checkedChanged)

public:
    explicit TSwitchCtl(const QString &name, QObject *parent = nullptr);

    bool IsChecked() const { return FChecked.load(); }
    void SetChecked(bool checked);

signals:
    void checkedChanged();
    void switched();

private:
    std::atomic<bool> FChecked{false};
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
    double Value() const { return FValue.load(); }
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
    std::atomic<double> FValue;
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
    bool IsDown() const { return FDown.load(); }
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
    std::atomic<bool> FDown{false};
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

// A filled shape (the tilt indicator of the drive pad).
class TShapeCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)

public:
    explicit TShapeCtl(const QString &name, QObject *parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);

signals:
    void colorChanged();

private:
    QColor FColor;
};

// A page control: the active page index; a change runs the changed handler.
class TTabCtl : public TControl
{
    Q_OBJECT
    Q_PROPERTY(int activeTab READ ActiveTab WRITE SetActiveTab NOTIFY activeTabChanged)

public:
    explicit TTabCtl(const QString &name, QObject *parent = nullptr);

    int ActiveTab() const { return FActiveTab.load(); }
    void SetActiveTab(int index);

signals:
    void activeTabChanged();
    void changed();

private:
    std::atomic<int> FActiveTab{0};
};

// A list view of image-and-text rows (the menu, the lab files).
class TListViewModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ Count NOTIFY countChanged)
    Q_PROPERTY(bool visible READ Visible WRITE SetVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool enabled READ Enabled WRITE SetEnabled NOTIFY enabledChanged)

public:
    struct TItem {
        QString text;
        QString image; // resource path of the picture; empty for none
        int tag = 0;
    };
    enum Roles { TextRole = Qt::UserRole + 1, ImageRole, TagRole };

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

    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);

    Q_INVOKABLE QString textAt(int row) const { return FItems.value(row).text; }
    // Forwarded item click.
    Q_INVOKABLE void itemClick(int row) { emit itemClicked(row); }

signals:
    void countChanged();
    void visibleChanged();
    void enabledChanged();
    void itemClicked(int row);

private:
    QVector<TItem> FItems;
    QVector<TItem> FPending;
    int FUpdating = 0;
    bool FVisible = true;
    bool FEnabled = true;
};
