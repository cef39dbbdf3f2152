#pragma once
// Edit > Find: a text by its words, or a bitmap by the display name its
// filter gives it, anywhere in the tree.
#include <QString>
#include <functional>

class TListResource;
class TResource;
class TTextResource;

// A text matches when every word of query (split at blanks) is part of it,
// in any order, without regard to case; a bitmap when query (its blanks at
// both ends left out) is part of its display name, without regard to case.
// decode: a text's bytes as the views show them. Lists and data items never
// match, nor does a query of blanks alone.
bool ResourceMatches(const TResource& resource, const QString& query,
                     const std::function<QString(const TTextResource&)>& decode);

// The first resource that matches, in the order of the tree (each list's
// children in order, a list's own children right after it), from the one
// after `after` on, going round to the start (after itself last); nullptr
// when none matches. after: nullptr or not in the tree: from the start.
TResource* FindResource(const TListResource& root, const TResource* after, const QString& query,
                        const std::function<QString(const TTextResource&)>& decode);
