#pragma once
// The one table of the window's commands: every menu, menu item and
// separator is a row (object name, caption, shortcuts, the field of
// TCommandState that enables it, the handler), from which the menu bar is
// built in the rows' order; buttons and other controls that the same rules
// govern are bound to their field too. Apply sets every enabled (or shown)
// state from one computed TCommandState in one loop.
#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "document/CommandState.h"

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

struct TCommandRow {
    // Check: an item that is on or off; Radio: one of the items of its
    // submenu that is on (the tools).
    enum class TKind { Menu, Submenu, Item, Check, Radio, Separator };
    TKind Kind = TKind::Item;
    // The object name of the row's menu, or for a menu of the menu bar, its
    // own (menus are rows before their items).
    const char* Menu = nullptr;
    const char* Name = nullptr;
    QString Caption;
    QList<QKeySequence> Shortcuts;
    // The field that enables the row; nullptr: always enabled.
    bool TCommandState::*Enabled = nullptr;
    std::function<void()> Handler;
    // A menu of the menu bar that is shown only while this field is on.
    bool TCommandState::*Shown = nullptr;
};

class TCommandTable {
public:
    // Builds the menus and items of the rows on bar; each item runs its
    // handler through guard, so that an error becomes the error box.
    void Build(QMenuBar* bar, const std::vector<TCommandRow>& rows,
               const std::function<void(const std::function<void()>&)>& guard);
    // A control (button, box) that the field enables, or shows with show.
    void Bind(QWidget* control, bool TCommandState::*field, bool show = false);
    // Sets every row's and control's state from state.
    void Apply(const TCommandState& state) const;

    // The object name of the first row or control that does not show state
    // (what is enabled, or shown), empty when every one does.
    QString Disagreeing(const TCommandState& state) const;

    // The item, menu title or separator of that object name (nullptr: none).
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;

private:
    struct TBinding {
        QAction* Action = nullptr;
        QWidget* Control = nullptr;
        bool TCommandState::*Field = nullptr;
        bool Show = false;
    };
    std::vector<TBinding> Bindings;
    std::vector<QAction*> Actions;
    std::vector<QMenu*> Menus;
};
