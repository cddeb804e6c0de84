#pragma once
// WMI as the portable edition reaches it: a moniker names a services object, a query gives
// objects, an object gives property values. Interfaces, so the rules that read the answers run
// without WMI.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qb::portable {

// "SELECT ..." as the scripting objects run it when given the query text alone:
// wbemFlagReturnImmediately.
constexpr long kWmiDefaultQueryFlags = 16;
// wbemFlagReturnImmediately + wbemFlagForwardOnly.
constexpr long kWmiForwardOnlyFlags = 48;

// One property as WMI gives it: Null, a text, or an array of texts.
using WmiValue = std::variant<std::monostate, std::wstring, std::vector<std::wstring>>;

class WmiItem {
 public:
  virtual ~WmiItem() = default;
  // nullopt when the object has no such property or its value cannot be read.
  virtual std::optional<WmiValue> Property(const std::wstring& name) const = 0;
};

using WmiItems = std::vector<std::unique_ptr<WmiItem>>;

class WmiServices {
 public:
  virtual ~WmiServices() = default;
  // The objects in the order WMI returns them; nullopt when the query cannot be run.
  virtual std::optional<WmiItems> ExecQuery(const std::wstring& query, long flags) = 0;
};

class WmiMonikers {
 public:
  virtual ~WmiMonikers() = default;
  // The services object the moniker ("winmgmts:\\.\root\cimv2") names, as a script's GetObject
  // gives it; null when it cannot be obtained.
  virtual std::unique_ptr<WmiServices> Open(const std::wstring& moniker) = 0;
};

// The property as text: Null is the empty text. nullopt when the object is missing, the
// property cannot be read, or it holds an array.
std::optional<std::wstring> PropertyText(const WmiItem* item, const std::wstring& name);

// The elements of an array property joined by ",", a plain text as it is, Null as the empty
// text. nullopt when the object is missing or the property cannot be read.
std::optional<std::wstring> PropertyJoined(const WmiItem* item, const std::wstring& name);

// Runs the query on the services object; nullopt when there is none or the query fails.
std::optional<WmiItems> RunQuery(WmiServices* services, const std::wstring& query, long flags);

}  // namespace qb::portable
