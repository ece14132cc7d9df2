#pragma once
// TQXmlNode: the small element tree of the exchange files and the loyalty
// rules. Elements have a name, a text and children; no attributes,
// declarations, comments or character references.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQXmlNode {
public:
  TQXmlNode();
  TQXmlNode(const TQXmlNode& other);
  TQXmlNode& operator=(const TQXmlNode& other);
  // Takes over other's name, text and children; other is left empty.
  TQXmlNode(TQXmlNode&& other) noexcept;
  ~TQXmlNode();

  // Deletes every child and empties name and text.
  void Clear();
  // Replaces this node by the first element of s and leaves the rest in s.
  // Raises Exception on malformed input.
  void Parse(std::string& s);
  // The node as "<name>text</name>", children each followed by "\n".
  std::string ToString() const;

  const std::string& GetName() const;
  void SetName(const std::string& name);
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& text) { FText = text; }

  int GetChildCount() const { return FChildren ? static_cast<int>(FChildren->size()) : 0; }
  // The child itself (owned by this node), or null out of range.
  TQXmlNode* ChildAt(int index) const;
  // Deep copy of a child into target; false (target untouched) out of range.
  bool GetChild(int index, TQXmlNode* target) const;
  // The first direct child named so, ignoring letter case (owned by this
  // node), or null.
  const TQXmlNode* FindChild(std::string_view name) const;
  // Deep copy of the first direct child named so, ignoring letter case.
  bool GetChildByName(const std::string& name, TQXmlNode* target) const;
  // Text of the first direct child named so, ignoring letter case; "" if none.
  std::string GetChildText(std::string_view name) const;
  // Appends a deep copy of node.
  void AddChild(const TQXmlNode& node);
  // Appends node itself; this node owns and deletes it from now on.
  void AttachChild(TQXmlNode* node);
  // Makes this node a deep copy of other.
  void Assign(const TQXmlNode& other);

  // Whether text holds a complete element.
  static bool ZawieraElement(const std::string& text);

private:
  // The searches the reader makes at every level (in Qxml.cpp).
  class Szukacz;
  void ParseView(std::string_view& s, int depth, Szukacz& szukacz);
  static bool ZawieraElementView(std::string_view t, Szukacz& szukacz);
  void AppendTo(std::string& out) const;
  void UstawNazwe(std::string_view name);

  // A document holds hundreds of thousands of nodes, most of them leaves
  // named like thousands of others: a node keeps its name in the shared
  // table of names (Qxml.cpp) and its children only once it has some.
  class Nazwa;
  using Dzieci = std::vector<std::unique_ptr<TQXmlNode>>;
  Dzieci& DoDopisania();
  const Dzieci& Wszystkie() const;

  const Nazwa* FName = nullptr;  // null: no name
  std::string FText;
  std::unique_ptr<Dzieci> FChildren;
};
