/*
 * Turns the rows into Qt menus and keeps a flat list of bindings, each joining one action or
 * widget to one bool of TCommandState. Build and Bind add to that list; Apply pushes a state out
 * through it, and Disagreeing reads the widgets back through it to compare. Build must meet a
 * menu's row before the rows that name it, since parents are looked up among the menus made so
 * far.
 */
#include "editor/commands/CommandTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

void TCommandTable::Build(QMenuBar* bar, const std::vector<TCommandRow>& rows,
                          const std::function<void(const std::function<void()>&)>& guard)
{
    // The group of the latest radio row. It is reused while radio rows stay in one menu; the first
    // radio of another menu starts a new group, so the radio rows of a menu must not be
    // interleaved with those of another.
    QActionGroup* radios = nullptr;
    for (const TCommandRow& row : rows) {
        QAction* action = nullptr;
        if (row.Kind == TCommandRow::TKind::Menu || row.Kind == TCommandRow::TKind::Submenu) {
            QMenu* menu = nullptr;
            if (row.Kind == TCommandRow::TKind::Menu) {
                menu = bar->addMenu(row.Caption);
            } else {
                QMenu* parent = Menu(row.Menu);
                menu = parent->addMenu(row.Caption);
            }
            menu->setObjectName(row.Name);
            Menus.push_back(menu);
            // A menu is enabled and shown through its title's action, so from here on menus and
            // items are treated alike.
            action = menu->menuAction();
        } else {
            QMenu* menu = Menu(row.Menu);
            if (row.Kind == TCommandRow::TKind::Separator) {
                action = menu->addSeparator();
            } else {
                action = menu->addAction(row.Caption);
                action->setShortcuts(row.Shortcuts);
                action->setCheckable(row.Kind == TCommandRow::TKind::Check || row.Kind == TCommandRow::TKind::Radio);
                if (row.Kind == TCommandRow::TKind::Radio) {
                    if (radios == nullptr || radios->parent() != menu)
                        radios = new QActionGroup(menu);
                    radios->addAction(action);
                }
                if (row.Handler) {
                    // Copied, as guard is by its capture: the lambda runs long after Build has
                    // returned, when the rows may be gone.
                    const std::function<void()> handler = row.Handler;
                    QObject::connect(action, &QAction::triggered, action, [guard, handler] { guard(handler); });
                }
            }
        }
        action->setObjectName(row.Name);
        Actions.push_back(action);
        // A row with both fields yields two bindings, one for enabling and one for showing.
        if (row.Enabled != nullptr)
            Bindings.push_back({action, nullptr, row.Enabled, false});
        if (row.Shown != nullptr)
            Bindings.push_back({action, nullptr, row.Shown, true});
    }
}

void TCommandTable::Bind(QWidget* control, bool TCommandState::*field, bool show)
{
    Bindings.push_back({nullptr, control, field, show});
}

void TCommandTable::Apply(const TCommandState& state) const
{
    for (const TBinding& b : Bindings) {
        // Field is a pointer to member: with &TCommandState::Save and state.Save false, a binding
        // without Show disables its action.
        const bool on = state.*b.Field;
        if (b.Action != nullptr)
            b.Show ? b.Action->setVisible(on) : b.Action->setEnabled(on);
        else
            b.Show ? b.Control->setVisible(on) : b.Control->setEnabled(on);
    }
}

QString TCommandTable::Disagreeing(const TCommandState& state) const
{
    for (const TBinding& b : Bindings) {
        // A widget is asked isHidden, not isVisible, because isVisible is also false while a
        // parent window is not shown, which would report a false disagreement.
        bool shows;
        if (b.Action != nullptr)
            shows = b.Show ? b.Action->isVisible() : b.Action->isEnabled();
        else
            shows = b.Show ? !b.Control->isHidden() : b.Control->isEnabled();
        if (shows != state.*b.Field)
            return b.Action != nullptr ? b.Action->objectName() : b.Control->objectName();
    }
    return QString();
}

QAction* TCommandTable::Action(const QString& name) const
{
    for (QAction* a : Actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu* TCommandTable::Menu(const QString& name) const
{
    for (QMenu* m : Menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}
