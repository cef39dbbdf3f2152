/*
 * Flattens the resource tree into one list and tests its entries in turn, so a caller that passes
 * the last hit back as the starting point steps through the matches. The list is built anew on
 * each call, so no state outlives a search. What is compared depends on the kind: decoded text or
 * display name.
 */
#include "document/Find.h"

#include <QStringList>
#include <vector>

#include "codepage/Cp1252.h"
#include "store/ListResource.h"
#include "store/Resource.h"

namespace {

void InTreeOrder(const TListResource& list, std::vector<TResource*>& order)
{
    for (uint32_t i = 0; i < list.ChildCount(); ++i) {
        TResource* child = list.GetChild(i);
        // Empty places are left out, so a nullptr passed as the starting point equals no entry.
        if (child == nullptr)
            continue;
        order.push_back(child);
        if (child->GetKind() == KIND_LIST)
            InTreeOrder(*static_cast<const TListResource*>(child), order);
    }
}

}  // namespace

bool ResourceMatches(const TResource& resource, const QString& query,
                     const std::function<QString(const TTextResource&)>& decode)
{
    switch (resource.GetKind()) {
    case KIND_TEXT: {
        const QStringList words = query.split(QChar(' '), Qt::SkipEmptyParts);
        // Without this the loop below would not run and every text would match.
        if (words.isEmpty())
            return false;
        const QString text = decode(static_cast<const TTextResource&>(resource));
        for (const QString& word : words)
            if (!text.contains(word.trimmed(), Qt::CaseInsensitive))
                return false;
        return true;
    }
    case KIND_IMAGE: {
        const QString name = StoreText(static_cast<const TGraphicResource&>(resource).DisplayName);
        const QString wanted = query.trimmed();
        return !wanted.isEmpty() && name.contains(wanted, Qt::CaseInsensitive);
    }
    default: return false;
    }
}

TResource* FindResource(const TListResource& root, const TResource* after, const QString& query,
                        const std::function<QString(const TTextResource&)>& decode)
{
    std::vector<TResource*> order;
    InTreeOrder(root, order);
    size_t start = 0;
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == after) {
            start = i + 1;
            break;
        }
    for (size_t k = 0; k < order.size(); ++k) {
        // With 5 entries and after at index 4, start is 5 and the remainder wraps to 0; an empty
        // order never gets here to divide by zero.
        TResource* candidate = order[(start + k) % order.size()];
        if (ResourceMatches(*candidate, query, decode))
            return candidate;
    }
    return nullptr;
}
