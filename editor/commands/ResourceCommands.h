#pragma once
// The Resource menu (shown when the options say Special): Clear, Remove and
// Add act on the children of the list "All" shows, where line p is child p;
// Export writes the selected resource to an exchange file and Import puts
// one in its place. Every change is one edit of the history, and the list
// follows it as the document tells.
#include <QObject>

#include "document/CommandState.h"

class TDocument;
class TViewModel;
class TShell;

class TResourceCommands : public QObject {
    Q_OBJECT
public:
    TResourceCommands(TShell& shell, TDocument& document, const TViewModel& model);

    void Clear();
    void Remove();
    void Add();
    void Export();
    void Import();

private:
    // The selected line's position in the list for a command of the
    // Resource menu: -1 when that command is not offered now.
    int Position(bool TCommandState::*command) const;

    TShell& Shell;
    TDocument& Document;
    const TViewModel& Model;
};
