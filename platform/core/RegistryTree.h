// Inside the registry: the in-memory tree of both hives and its REGEDIT4 text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace registry::detail {

// The case-folded form of a name, the form names are compared in.
std::u16string Fold(std::u16string_view name);

struct Value {
    std::u16string name;
    std::u16string folded;
    bool isNumber = false;
    std::u16string text;
    std::uint32_t number = 0;
};

// A key. Children and values keep their file order in the vectors; the indexes by folded name make a
// lookup constant time, so reading a file of n keys takes time linear in n. Change children and values
// only through the member functions, which keep the indexes.
struct Node {
    std::u16string name;
    std::u16string folded;
    std::vector<Value> values;
    std::vector<std::unique_ptr<Node>> children;

    Node* FindChild(std::u16string_view foldedName) const;
    Node* AddChild(std::u16string_view name);
    // Removes the child with that folded name; false when there is none.
    bool RemoveChild(std::u16string_view foldedName);
    Value* FindValue(std::u16string_view foldedName);
    // Appends a value whose folded name is not in the key yet.
    Value* AddValue(Value value);
    bool RemoveValue(std::u16string_view foldedName);

  private:
    std::unordered_map<std::u16string, Node*> m_childIndex;
    std::unordered_map<std::u16string, std::size_t> m_valueIndex;
};

inline constexpr int kHiveCount = 2;

struct Tree {
    Node hives[kHiveCount];
};

// Splits "A\B\C" into its components; false for a path with an empty component or a character the
// file cannot hold. The empty path has no components.
bool SplitPath(std::u16string_view path, std::vector<std::u16string>* parts);

// True when the text can stand in the file as a name or string value (no line break, no NUL).
bool IsStorableText(std::u16string_view text);

// Reads the file's text into *tree. False when it is not exactly readable (damaged). Empty text is an
// empty registry.
bool Parse(std::string_view utf8, Tree* tree);

// The REGEDIT4 text of the tree. A key gets a section when it has values or no subkeys; keys between
// the hive and a section are implied by it.
std::string Format(const Tree& tree);

}  // namespace registry::detail
