#include "portable/pcinfo/wmi_moniker_win.h"

#include <windows.h>
#include <wbemdisp.h>

#include "shared/win/com_win.h"

namespace qb::portable {
namespace {

using qb::win::Bstr;
using qb::win::ComPtr;
using qb::win::Variant;

// {76A6415C-CB41-11D1-8B02-00600806D9B6}
constexpr IID kISWbemServices = {0x76a6415c, 0xcb41, 0x11d1, {0x8b, 0x02, 0x00, 0x60, 0x08, 0x06, 0xd9, 0xb6}};
// {76A6415A-CB41-11D1-8B02-00600806D9B6}
constexpr IID kISWbemObject = {0x76a6415a, 0xcb41, 0x11d1, {0x8b, 0x02, 0x00, 0x60, 0x08, 0x06, 0xd9, 0xb6}};
// {00020404-0000-0000-C000-000000000046}
constexpr IID kIEnumVARIANT = {0x00020404, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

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
  explicit MonikerItem(ComPtr<ISWbemObject> object) : object_(std::move(object)) {}

  std::optional<WmiValue> Property(const std::wstring& name) const override {
    ComPtr<ISWbemPropertySet> properties;
    if (FAILED(object_->get_Properties_(properties.put()))) return std::nullopt;
    Bstr propertyName(name.c_str());
    ComPtr<ISWbemProperty> property;
    if (FAILED(properties->Item(propertyName.get(), 0, property.put()))) return std::nullopt;
    Variant value;
    if (FAILED(property->get_Value(value.put()))) return std::nullopt;
    return ToWmiValue(*value.get());
  }

 private:
  ComPtr<ISWbemObject> object_;
};

ComPtr<IEnumVARIANT> Enumerator(ISWbemObjectSet* objects) {
  ComPtr<IUnknown> unknown;
  ComPtr<IEnumVARIANT> enumerator;
  if (SUCCEEDED(objects->get__NewEnum(unknown.put())) && unknown)
    unknown->QueryInterface(kIEnumVARIANT, enumerator.put_void());
  return enumerator;
}

// The objects up to the end of the result, or up to the first object that cannot be fetched.
WmiItems FetchAll(IEnumVARIANT* enumerator) {
  WmiItems items;
  for (;;) {
    Variant item;
    ULONG fetched = 0;
    if (enumerator->Next(1, item.put(), &fetched) != S_OK || fetched != 1) break;
    if (item.get()->vt != VT_DISPATCH || !item.get()->pdispVal) break;
    ComPtr<ISWbemObject> object;
    if (FAILED(item.get()->pdispVal->QueryInterface(kISWbemObject, object.put_void()))) break;
    items.push_back(std::make_unique<MonikerItem>(std::move(object)));
  }
  return items;
}

class MonikerServices : public WmiServices {
 public:
  explicit MonikerServices(ComPtr<ISWbemServices> services) : services_(std::move(services)) {}

  std::optional<WmiItems> ExecQuery(const std::wstring& query, long flags) override {
    Bstr queryText(query.c_str()), language(L"WQL");
    ComPtr<ISWbemObjectSet> objects;
    if (FAILED(services_->ExecQuery(queryText.get(), language.get(), flags, nullptr,
                                    objects.put())) ||
        !objects)
      return std::nullopt;
    const ComPtr<IEnumVARIANT> enumerator = Enumerator(objects.get());
    if (!enumerator) return std::nullopt;
    return FetchAll(enumerator.get());
  }

 private:
  ComPtr<ISWbemServices> services_;
};

}  // namespace

std::unique_ptr<WmiServices> SystemWmiMonikers::Open(const std::wstring& moniker) {
  ComPtr<ISWbemServices> services;
  if (FAILED(::CoGetObject(moniker.c_str(), nullptr, kISWbemServices, services.put_void())) ||
      !services)
    return nullptr;
  return std::make_unique<MonikerServices>(std::move(services));
}

}  // namespace qb::portable
