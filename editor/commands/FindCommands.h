#pragma once
#include <functional>
// Edit > Find ... and Find next: a text by its words or a bitmap by its
// display name, anywhere in the tree, selected where it is (the view shown
// when it has a line of it, else its own list in "All", walked into).
#include <QObject>
#include <QString>

class TDocument;
class TResource;
class TShell;

class TFindCommands : public QObject {
    Q_OBJECT
public:
    TFindCommands(TShell& shell, TDocument& document, std::function<void(TResource*)> showResource);

    // Asks what to find, then finds it after the selected resource.
    void Find();
    // The next match of what was asked last; asks first when nothing was.
    void FindNext();

    // What was asked last (empty: nothing yet).
    const QString& Query() const { return Asked; }

private:
    void FindAfterSelection();

    TShell& Shell;
    TDocument& Document;
    // Selects a resource where it is (the browser's ShowResource).
    std::function<void(TResource*)> ShowFound;
    QString Asked;
};
