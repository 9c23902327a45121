#pragma once
// Inside the form reader: values, the reading context, and the table of the
// component classes with their properties (FormClasses.cpp).
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/vcl/FormReader.h"

namespace vcl {

struct TDfmValue {
  enum TKind { vkInteger, vkFloat, vkString, vkIdent, vkSet, vkList, vkBinary, vkCollection };
  TKind Kind = vkInteger;
  std::int64_t Integer = 0;
  double Float = 0;
  std::string Text;  // string (ANSI), identifier, binary hex
  std::vector<TDfmValue> Items;
  std::string Name;  // the property it was read for
  int Line = 0;
};

class TReadContext;

// Applies a value to a component; raises TValueError for a value it cannot take.
using TPropertySetter = std::function<void(TComponent* component, const TDfmValue& value, TReadContext& ctx)>;

struct TValueError {
  std::string Reason;
};

struct TClassDef {
  std::string Name;
  const TClassDef* Base = nullptr;
  std::function<TComponent*(TComponent* owner)> Create;  // nullptr: not creatable (abstract)
  std::map<std::string, TPropertySetter> Properties;      // upper-case names
  bool AcceptAnyProperty = false;                         // placeholders: unknown names are ignored
};

// The class of that name (ASCII case ignored), or nullptr.
const TClassDef* FindClassDef(const std::string& name);
// The setter of a property for a class or its bases, or nullptr.
const TPropertySetter* FindProperty(const TClassDef* def, const std::string& name, bool& ignored);

class TReadContext {
 public:
  TReadContext(std::string resource, TCustomForm* root, const TPublishedTable* table, bool checkOnly);

  [[noreturn]] void Fail(int line, const std::string& reason) const;

  TComponent* BeginObject(TComponent* enclosing, const std::string& name, const std::string& className, int line);
  void EndObject(TComponent* component);
  void SetProperty(TComponent* component, const std::string& className, const TDfmValue& value);
  // Resolves component references, runs Loaded for all, lays the form out.
  void Finish();

  // For the setters: a reference to a component by name, resolved at the end.
  void AddReference(TComponent* component, const TDfmValue& value,
                    std::function<bool(TComponent* target)> apply);
  // An event: binds the published handler named by value (checking the
  // signature); in the checking mode only records it.
  void BindEvent(TComponent* component, const TDfmValue& value, std::type_index signature,
                 const std::function<void(const std::any& handler)>& assign);

  const std::string& RootName() const { return FRootName; }
  const std::string& RootClass() const { return FRootClass; }
  const std::vector<std::string>& ComponentList() const { return FComponentList; }
  const std::vector<TRecordedHandler>& Handlers() const { return FHandlers; }

 private:
  struct TReference {
    TComponent* Component;
    std::string ClassName;
    std::string Property;
    std::string Target;
    int Line;
    std::function<bool(TComponent*)> Apply;
  };
  std::string FResource;
  TCustomForm* FRoot;
  const TPublishedTable* FTable;
  bool FCheckOnly;
  std::string FRootName;
  std::string FRootClass;
  std::vector<TComponent*> FCreated;
  std::map<const TComponent*, std::string> FClassOf;
  std::vector<TReference> FReferences;
  std::vector<std::string> FComponentList;
  std::vector<TRecordedHandler> FHandlers;
  // Where the value being applied comes from (for messages).
  std::string FCurrentClass;
  std::string FCurrentProperty;
};

}  // namespace vcl
