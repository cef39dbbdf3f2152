#pragma once
// Up-down arrows without an edit box: two small arrow buttons that step a
// position by an increment between a minimum and a maximum, without wrapping.
// The position lives here; its owner shows it in a label of its own.
//
// With keyboard entry on, the control also takes the focus (Tab, or a click
// on its arrows) and answers the keys: Up and Down act as the arrows, digits
// type a new position (brought into the range, at most as many digits as the
// maximum has), Backspace takes the last digit back. Typing starts a new
// number each time the control takes the focus or an arrow is used. Other
// keys (Enter, Esc, Tab) go on to the window as before.
#include <QString>
#include <QWidget>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget* parent = nullptr);
    void SetRange(int minimum, int maximum);
    void SetIncrement(int increment) { Increment = increment; }
    int Minimum() const { return Min; }
    int Maximum() const { return Max; }
    int Position() const { return Pos; }
    // Brought into the range; reports nothing.
    void SetPosition(int position);
    // As a click on the upper (up = true) or lower arrow: steps, then reports
    // Clicked, also when the position stood at the end of the range already.
    void Click(bool up);
    void Up() { Click(true); }
    void Down() { Click(false); }
    QToolButton* UpButton() const { return BtUp; }
    QToolButton* DownButton() const { return BtDown; }
    // Off at first: the arrows leave the focus where it is.
    void SetKeyboardEntry(bool on);

signals:
    void Clicked(bool up);
    // The position was typed (a digit or Backspace).
    void Typed();

protected:
    // Upper arrow in the upper half, lower arrow in the rest; with keyboard
    // entry a frame of one pixel around them shows the focus.
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PlaceButtons();
    void TakeEntry();

    QToolButton* BtUp;
    QToolButton* BtDown;
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Pos = 0;
    bool Keyboard = false;
    QString Entry;  // the digits typed since the focus came or an arrow was used
};
