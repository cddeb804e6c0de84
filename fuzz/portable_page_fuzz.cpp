// The portable edition's page fill with arbitrary wide values, over its own template and over
// templates with arbitrary text around it: every value goes in escaped, placeholders come only
// from the template. Then the shared engine over wide text with names and a rule of the
// fuzzer's own.
#include <vector>

#include "page_fill_check.h"
#include "portable/scan/submission_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  static const std::wstring base = qb::portable::DefaultPageTemplate();
  std::wstring templ = base;
  if (data.ConsumeBool()) {
    templ.insert(data.ConsumeIntegralInRange<std::size_t>(0, templ.size()),
                 qb::fuzz::WideText(data, 64));
  }
  qb::portable::PortablePageValues values;
  std::wstring* const fields[] = {&values.version,  &values.portable,      &values.email,
                                  &values.password, &values.drivers,       &values.hwid,
                                  &values.scanid,   &values.setup_api_log, &values.proc};
  for (std::wstring* field : fields) *field = qb::fuzz::WideText(data, 100);

  const std::wstring page = qb::portable::FillPortablePage(templ, values);
  const std::vector<std::wstring> names = {L"[version]",  L"[portable]",      L"[email]",
                                           L"[password]", L"[drivers]",       L"[hwid]",
                                           L"[scanid]",   L"[setup_api_log]", L"[proc]"};
  std::vector<std::wstring> texts;
  for (std::wstring* field : fields) texts.push_back(*field);
  qb::fuzz::CheckFilledPage(templ, page, names, texts, false);
  if (templ == base) {
    for (const wchar_t* markup : {L"<", L">", L"\"", L"</textarea>"})
      FUZZ_CHECK(qb::fuzz::Count(page, markup) == qb::fuzz::Count(base, markup));
  }
  qb::fuzz::CheckEngineFill<wchar_t>(data, qb::fuzz::WideText);
  return 0;
}
