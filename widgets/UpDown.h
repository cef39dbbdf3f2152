#pragma once
// Up-down arrows without an edit box: two small arrow buttons that step a
// position by an increment between a minimum and a maximum, without wrapping.
// The position lives here; its owner shows it in a label of its own.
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

signals:
    void Clicked(bool up);

protected:
    // Upper arrow in the upper half, lower arrow in the rest.
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* BtUp;
    QToolButton* BtDown;
    int Min = 0;
    int Max = 100;
    int Increment = 1;
    int Pos = 0;
};
