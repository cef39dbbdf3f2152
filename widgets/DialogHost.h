#pragma once
// Every modal dialog and message box of the program goes through this one
// interface, so that tests can replace it with scripted answers and drive the
// windows headless. TQtDialogHost (DialogHost.cpp) is the real one.
#include <QString>
#include <cstdint>

class QDialog;
class QWidget;

struct TFileDialogSpec {
    QString Title;
    QString DefaultExt;  // "bin", without the dot
    QString Filter;      // Qt form: "Resource files (*.bin);;All files (*)"
    QString Directory;   // starting folder; empty = current directory
    bool FileMustExist = true;
    bool OverwritePrompt = false;
    bool PicturePreview = false;
    // A check box under the file list (OpenFile), captioned Option, shown
    // checked as *OptionChecked is; confirmed, the dialog leaves its state
    // there. None when Option is empty or OptionChecked null.
    QString Option;
    bool* OptionChecked = nullptr;
};

class TDialogHost {
public:
    virtual ~TDialogHost() = default;
    // File dialogs: true and the chosen file's path when confirmed.
    virtual bool OpenFile(const TFileDialogSpec& spec, QString& fileName) = 0;
    virtual bool SaveFile(const TFileDialogSpec& spec, QString& fileName) = 0;
    // Folder dialog: true and the confirmed folder when confirmed.
    virtual bool BrowseFolder(const QString& title, const QString& startFolder, QString& folder) = 0;
    // Colour dialog on a 0x00BBGGRR colour: true and the new colour when confirmed.
    virtual bool ChooseColour(uint32_t& colour) = 0;
    // Error box: application title, error icon, OK; the text is shown as
    // given, and below it the detail, when there is one: the system's reason
    // for a failed file operation ("Permission denied").
    virtual void ErrorBox(const QString& text, const QString& detail = QString()) = 0;
    // Notice: application title, no icon, OK.
    virtual void NoticeBox(const QString& text) = 0;
    // Warning with Yes and No; true for Yes. No is the default button: the
    // questions ask before something is thrown away, and Return keeps it.
    virtual bool AskYesNo(const QString& text) = 0;
    // Shows one of the program's own modal windows; returns QDialog::exec's result.
    virtual int ExecDialog(QDialog& dialog) = 0;

    // A question with Yes (the default button), No and a third button
    // captioned third. A host without its own box answers as AskYesNo does,
    // so it never picks the third answer.
    enum class TThreeAnswer { Yes, No, Third };
    virtual TThreeAnswer AskYesNoOr(const QString& text, const QString& third)
    {
        (void)third;
        return AskYesNo(text) ? TThreeAnswer::Yes : TThreeAnswer::No;
    }
};

class TQtDialogHost : public TDialogHost {
public:
    explicit TQtDialogHost(QWidget* owner) : Owner(owner) {}
    bool OpenFile(const TFileDialogSpec& spec, QString& fileName) override;
    bool SaveFile(const TFileDialogSpec& spec, QString& fileName) override;
    bool BrowseFolder(const QString& title, const QString& startFolder, QString& folder) override;
    bool ChooseColour(uint32_t& colour) override;
    void ErrorBox(const QString& text, const QString& detail = QString()) override;
    void NoticeBox(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    int ExecDialog(QDialog& dialog) override;
    TThreeAnswer AskYesNoOr(const QString& text, const QString& third) override;

private:
    QWidget* Owner;
};
