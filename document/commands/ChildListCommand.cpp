/*
 * Moves one child between the list and Held, while the raw Child pointer keeps naming the same
 * object.
 */
#include "document/commands/ChildListCommand.h"

#include "document/Document.h"

// Held is declared before Child, so it is already filled when Child is taken from it.
TChildListCommand::TChildListCommand(TDocument& document, const QString& text, TListResource* list, uint32_t index,
                                     std::unique_ptr<TResource> held)
    : TDocumentCommand(document, text),
      List(list),
      Index(index),
      Held(std::move(held)),
      Child(Held ? Held.get() : list->GetChild(index))
{
}

void TChildListCommand::PutIn()
{
    List->InsertChild(Index, std::move(Held));
    Document.SetFocus({Child, List, int(Index)});
}

void TChildListCommand::TakeOut()
{
    Held = List->TakeChild(Index);
    Document.SetFocus({nullptr, List, -1});
}
