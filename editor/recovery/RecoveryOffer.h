#pragma once
// The main window's part in the recovery copies: the session that writes
// them while the file has unsaved changes, and the offer at start of the
// copies a crash, a kill or a power cut left behind, before the file named on
// the command line (document/Recovery.h has the copies themselves).
#include <QObject>
#include <QString>
#include <memory>

class TDocument;
class TFileCommands;
class TRecoveryCopy;
class TRecoverySession;
class TShell;

class TRecoveryOffer : public QObject {
    Q_OBJECT
public:
    TRecoveryOffer(TShell& shell, TDocument& document, TFileCommands& files);
    ~TRecoveryOffer() override;

    // Starts writing recovery copies of unsaved changes into folder, as the
    // settings file allows.
    void Start(const QString& folder);
    // Offers each copy left by a program that is no longer running; called
    // at start, before the file named on the command line is opened.
    void Offer();
    // Opens the file named on the command line, after Offer. When a copy was
    // recovered, the window keeps showing it: the same file is not opened
    // again (the status bar says so), another one only when the user chooses
    // it over the recovered changes.
    void OpenStartFile(const QString& fileName);
    // nullptr until Start.
    TRecoverySession* Session() const { return Owned.get(); }
    // A clean exit: the changes were saved or the user gave them up.
    void Discard();

private:
    // Asks about one copy left behind; true when it was recovered.
    bool OfferCopy(TRecoveryCopy& copy);

    // The status bar's recovery panel: why there are no copies, or a word
    // about the start file.
    void ShowPanel(const QString& note);

    TShell& Shell;
    TDocument& Document;
    TFileCommands& Files;
    std::unique_ptr<TRecoverySession> Owned;
    // A copy was recovered at start and is what the window shows.
    bool Recovered = false;
    QString FolderNote;  // why there are no copies, or why others may read them
    QString StartNote;
};
