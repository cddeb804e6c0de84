#include "shared/win/wmi_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "shared/win/com_win.h"

namespace {

class Wmi : public ::testing::Test {
  qb::win::ComApartment com_;
};

TEST_F(Wmi, ReadsPropertiesOfEveryObjectInOrder) {
  int count = 0;
  std::string name;
  qb::win::ForEachWmiObject(L"", L"root\\cimv2", L"SELECT * FROM Win32_ComputerSystem", 0,
                            [&](const qb::win::WmiObject& object) {
                              ++count;
                              name = object.Text(L"Name").value_or("");
                            });
  EXPECT_EQ(count, 1);
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof computer;
  ASSERT_TRUE(GetComputerNameA(computer, &size));
  EXPECT_STRCASEEQ(name.c_str(), computer);
}

TEST_F(Wmi, NumbersComeBackAsDecimalText) {
  std::string pid;
  const std::wstring query = L"SELECT ProcessId FROM Win32_Process WHERE ProcessId = " +
                             std::to_wstring(GetCurrentProcessId());
  qb::win::ForEachWmiObject(L"", L"root\\cimv2", query, 32, [&](const qb::win::WmiObject& object) {
    pid = object.Text(L"ProcessId").value_or("");
  });
  EXPECT_EQ(pid, std::to_string(GetCurrentProcessId()));
}

TEST_F(Wmi, MissingPropertyRaises) {
  EXPECT_THROW(qb::win::ForEachWmiObject(
                   L"", L"root\\cimv2", L"SELECT * FROM Win32_ComputerSystem", 0,
                   [](const qb::win::WmiObject& object) { object.Text(L"NoSuchProperty"); }),
               qb::win::WmiError);
}

// Windows rejects an unknown class; Wine answers with no objects. Either way nothing is visited.
TEST_F(Wmi, UnknownClassVisitsNothing) {
  int visits = 0;
  try {
    qb::win::ForEachWmiObject(L"", L"root\\cimv2", L"SELECT * FROM Win32_NoSuchClass", 0,
                              [&](const qb::win::WmiObject&) { ++visits; });
  } catch (const qb::win::WmiError&) {
  }
  EXPECT_EQ(visits, 0);
}

TEST_F(Wmi, LocatorAndMonikerReachTheSameNamespace) {
  auto names = [](const qb::win::WmiConnection& connection) {
    std::vector<std::string> found;
    qb::win::WmiObjects objects =
        connection.Query(L"SELECT * FROM Win32_ComputerSystem", 48 /* forward only */);
    while (auto object = objects.Next(qb::win::WmiStrayItem::kPassOver))
      found.push_back(object->Text(L"Name").value_or("<Null>"));
    return found;
  };
  const std::vector<std::string> byLocator =
      names(qb::win::WmiConnection::Connect(L"", L"root\\cimv2"));
  ASSERT_EQ(byLocator.size(), 1u);
  EXPECT_EQ(names(qb::win::WmiConnection::FromMoniker(L"winmgmts:\\\\.\\root\\cimv2")), byLocator);
}

TEST_F(Wmi, ValueIsTheVariantAsWmiGivesIt) {
  const std::wstring query = L"SELECT ProcessId FROM Win32_Process WHERE ProcessId = " +
                             std::to_wstring(GetCurrentProcessId());
  qb::win::WmiObjects objects =
      qb::win::WmiConnection::Connect(L"", L"root\\cimv2").Query(query, 0);
  std::optional<qb::win::WmiObject> process = objects.Next(qb::win::WmiStrayItem::kEndWalk);
  ASSERT_TRUE(process);
  qb::win::Variant value;
  process->Value(L"ProcessId", value);
  ASSERT_EQ(value.get()->vt, VT_I4);
  EXPECT_EQ(static_cast<DWORD>(value.get()->lVal), GetCurrentProcessId());
  EXPECT_THROW(process->Value(L"NoSuchProperty", value), qb::win::WmiError);
  EXPECT_FALSE(objects.Next(qb::win::WmiStrayItem::kEndWalk)) << "one process has that id";
}

TEST_F(Wmi, MonikerThatNamesNothingRaises) {
  EXPECT_THROW(qb::win::WmiConnection::FromMoniker(L"winmgmts:\\\\.\\root\\NoSuchNamespace"),
               qb::win::WmiError);
  EXPECT_THROW(qb::win::WmiConnection::FromMoniker(L"no-such-moniker:"), qb::win::WmiError);
}

// A COM object of the test's own, freed with its last reference.
template <typename Interface>
class Counted : public Interface {
 public:
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Counted() = default;

 private:
  std::atomic<ULONG> references_{1};
};

// A dispatch object that answers every interface it is asked for (a stand-in WMI object), or
// only IUnknown and IDispatch (an object that is no WMI object).
class FakeDispatch final : public Counted<IDispatch> {
 public:
  explicit FakeDispatch(bool answersEverything) : answers_everything_(answersEverything) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (answers_everything_ || IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      AddRef();
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

 private:
  bool answers_everything_;
};

// What a fake result holds, item by item.
enum class FakeItem { kObject, kNumber, kNullDispatch, kOtherDispatch };

class FakeResult final : public Counted<IEnumVARIANT> {
 public:
  explicit FakeResult(std::vector<FakeItem> items) : items_(std::move(items)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IEnumVARIANT)) {
      AddRef();
      *out = this;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG, VARIANT* item, ULONG* fetched) override {
    *fetched = 0;
    if (next_ == items_.size()) return S_FALSE;
    ::VariantInit(item);
    switch (items_[next_++]) {
      case FakeItem::kObject: Dispatch(item, new FakeDispatch(true)); break;
      case FakeItem::kOtherDispatch: Dispatch(item, new FakeDispatch(false)); break;
      case FakeItem::kNullDispatch: Dispatch(item, nullptr); break;
      case FakeItem::kNumber:
        item->vt = VT_I4;
        item->lVal = 7;
        break;
    }
    *fetched = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT**) override { return E_NOTIMPL; }

 private:
  static void Dispatch(VARIANT* item, IDispatch* object) {
    item->vt = VT_DISPATCH;
    item->pdispVal = object;
  }
  std::vector<FakeItem> items_;
  std::size_t next_ = 0;
};

qb::win::WmiObjects FakeObjects(std::vector<FakeItem> items) {
  qb::win::ComPtr<IEnumVARIANT> enumerator;
  *enumerator.put() = new FakeResult(std::move(items));
  return qb::win::WmiObjects(std::move(enumerator));
}

// The main edition's walk passes over items that are no objects and stops with an error at an
// object that is no WMI object; the portable edition's walk ends at either.
TEST(WmiObjectsWalk, StrayItemsArePassedOverOrEndTheWalk) {
  using qb::win::WmiStrayItem;
  struct Case {
    const char* what;
    std::vector<FakeItem> items;
    WmiStrayItem strays;
    int objects;  // objects walked before the end
    bool raises;  // the walk ends with WmiError
  };
  const FakeItem kObject = FakeItem::kObject;
  const std::vector<Case> cases = {
      {"objects only", {kObject, kObject}, WmiStrayItem::kEndWalk, 2, false},
      {"empty result", {}, WmiStrayItem::kPassOver, 0, false},
      {"a number, passed over",
       {kObject, FakeItem::kNumber, kObject},
       WmiStrayItem::kPassOver,
       2,
       false},
      {"a number, ending", {kObject, FakeItem::kNumber, kObject}, WmiStrayItem::kEndWalk, 1, false},
      {"a null dispatch, passed over",
       {FakeItem::kNullDispatch, kObject},
       WmiStrayItem::kPassOver,
       1,
       false},
      {"a null dispatch, ending",
       {FakeItem::kNullDispatch, kObject},
       WmiStrayItem::kEndWalk,
       0,
       false},
      {"another object, raising",
       {kObject, FakeItem::kOtherDispatch, kObject},
       WmiStrayItem::kPassOver,
       1,
       true},
      {"another object, ending",
       {kObject, FakeItem::kOtherDispatch, kObject},
       WmiStrayItem::kEndWalk,
       1,
       false},
  };
  for (const Case& c : cases) {
    qb::win::WmiObjects objects = FakeObjects(c.items);
    int walked = 0;
    bool raised = false;
    try {
      while (objects.Next(c.strays)) ++walked;
    } catch (const qb::win::WmiError&) {
      raised = true;
    }
    EXPECT_EQ(walked, c.objects) << c.what;
    EXPECT_EQ(raised, c.raises) << c.what;
  }
}

}  // namespace
