#include "portable/pcinfo/wmi_source_win.h"

#include "shared/win/com_win.h"
#include "shared/win/wmi_win.h"

namespace qb::portable {
namespace {

using qb::win::Variant;

std::wstring FromBstr(BSTR text) { return std::wstring(text ? text : L"", ::SysStringLen(text)); }

// A scalar as text the way a script sees it; nullopt when it has no text form.
std::optional<std::wstring> ScalarText(const VARIANT& value) {
  if (value.vt == VT_BSTR) return FromBstr(value.bstrVal);
  Variant text;
  if (FAILED(::VariantChangeType(text.get(), const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL,
                                 VT_BSTR)))
    return std::nullopt;
  return FromBstr(text.get()->bstrVal);
}

// A one-dimensional array of texts (or of variants holding scalars).
std::optional<WmiValue> ArrayTexts(const VARIANT& value) {
  SAFEARRAY* array = (value.vt & VT_BYREF) ? *value.pparray : value.parray;
  const VARTYPE elementType = value.vt & VT_TYPEMASK;
  if (!array || ::SafeArrayGetDim(array) != 1) return std::nullopt;
  if (elementType != VT_BSTR && elementType != VT_VARIANT) return std::nullopt;
  LONG lower = 0, upper = -1;
  if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(::SafeArrayGetUBound(array, 1, &upper)))
    return std::nullopt;
  void* data = nullptr;
  if (FAILED(::SafeArrayAccessData(array, &data))) return std::nullopt;
  std::vector<std::wstring> texts;
  bool readable = true;
  for (LONG i = 0; readable && i <= upper - lower; ++i) {
    if (elementType == VT_BSTR) {
      texts.push_back(FromBstr(static_cast<BSTR*>(data)[i]));
    } else if (auto text = ScalarText(static_cast<VARIANT*>(data)[i])) {
      texts.push_back(std::move(*text));
    } else {
      readable = false;
    }
  }
  ::SafeArrayUnaccessData(array);
  if (!readable) return std::nullopt;
  return WmiValue(std::move(texts));
}

std::optional<WmiValue> ToWmiValue(const VARIANT& value) {
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return WmiValue();
  if (value.vt & VT_ARRAY) return ArrayTexts(value);
  auto text = ScalarText(value);
  if (!text) return std::nullopt;
  return WmiValue(std::move(*text));
}

class MonikerItem : public WmiItem {
 public:
  explicit MonikerItem(qb::win::WmiObject object) : object_(std::move(object)) {}

  std::optional<WmiValue> Property(const std::wstring& name) const override {
    Variant value;
    try {
      object_.Value(name.c_str(), value);
    } catch (const qb::win::WmiError&) {
      return std::nullopt;  // no such property, or no value to read
    }
    return ToWmiValue(*value.get());
  }

 private:
  qb::win::WmiObject object_;
};

class MonikerServices : public WmiServices {
 public:
  explicit MonikerServices(qb::win::WmiConnection connection)
      : connection_(std::move(connection)) {}

  std::optional<WmiItems> ExecQuery(const std::wstring& query, long flags) override {
    std::optional<qb::win::WmiObjects> objects;
    try {
      objects.emplace(connection_.Query(query, flags));
    } catch (const qb::win::WmiError&) {
      return std::nullopt;  // the query cannot be run
    }
    // The objects up to the end of the result, or up to the first that cannot be fetched.
    WmiItems items;
    while (auto object = objects->Next(qb::win::WmiStrayItem::kEndWalk))
      items.push_back(std::make_unique<MonikerItem>(std::move(*object)));
    return items;
  }

 private:
  qb::win::WmiConnection connection_;
};

}  // namespace

std::unique_ptr<WmiServices> SystemWmiMonikers::Open(const std::wstring& moniker) {
  try {
    return std::make_unique<MonikerServices>(qb::win::WmiConnection::FromMoniker(moniker));
  } catch (const qb::win::WmiError&) {
    return nullptr;  // as a script's GetObject that fails
  }
}

}  // namespace qb::portable
