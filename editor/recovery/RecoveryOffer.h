#pragma once
// The main window's part in the recovery copies: the session that writes
// them while the file has unsaved changes, and the offer at start of the
// copies a crash, a kill or a power cut left behind (document/Recovery.h has
// the copies themselves).
#include <QObject>
#include <QString>
#include <memory>

class TDocument;
class TRecoveryCopy;
class TRecoverySession;
class TShell;

class TRecoveryOffer : public QObject {
    Q_OBJECT
public:
    TRecoveryOffer(TShell& shell, TDocument& document);
    ~TRecoveryOffer() override;

    // Starts writing recovery copies of unsaved changes into folder, as the
    // settings file allows.
    void Start(const QString& folder);
    // Offers each copy left by a program that is no longer running; called
    // at start, before the file named on the command line is opened.
    void Offer();
    // nullptr until Start.
    TRecoverySession* Session() const { return Owned.get(); }
    // A clean exit: the changes were saved or the user gave them up.
    void Discard();

private:
    // Asks about one copy left behind; true when it was recovered.
    bool OfferCopy(TRecoveryCopy& copy);

    TShell& Shell;
    TDocument& Document;
    std::unique_ptr<TRecoverySession> Owned;
};
