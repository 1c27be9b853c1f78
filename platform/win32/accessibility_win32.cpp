// The Windows half of the controls' accessible names: dynamic annotation
// (IAccPropServices::SetHwndPropStr), which replaces the name that
// Windows' own accessible object of a control would give, and nothing else
// of it. Each name goes under two identifiers ("Using Direct Annotation"):
// PROPID_ACC_NAME for Microsoft Active Accessibility, and UI Automation's
// own Name_Property_GUID, which Narrator reads. The names wait until an
// accessibility client (a screen reader, Narrator, a magnifier) first asks a
// window of ours for its accessible object: Microsoft Active Accessibility
// and UI Automation both send WM_GETOBJECT before they read a window (the
// WM_GETOBJECT page), and the annotation is in place before the answer. Only
// then are COM and oleacc loaded: the exe imports neither, a run that nobody
// reads starts faster and smaller, and a Windows without them names nothing.
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

// Ours, so that nothing links the system's GUID libraries.
constexpr GUID kClsidAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kIidAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kPropIdAccName = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
// UI Automation's Name property.
constexpr GUID kNamePropertyGuid = {
    0xc3a6921b, 0x4a99, 0x44f1, {0xbc, 0xa6, 0x61, 0x18, 0x70, 0x52, 0xc4, 0x31}};

struct NameProperty {
  const GUID& id;
  const char* name;  // for the test build's trace
};
constexpr NameProperty kNameProperties[] = {{kPropIdAccName, "PROPID_ACC_NAME"},
                                            {kNamePropertyGuid, "Name_Property_GUID"}};

// Made once for the whole run, like the fonts; null where COM or the
// service is missing.
IAccPropServices* Services() {
  static IAccPropServices* const services = []() -> IAccPropServices* {
    const auto initialize =
        SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
    const auto create =
        SystemFunction<decltype(&CoCreateInstance)>("ole32.dll", "CoCreateInstance");
    if (!initialize || !create) return nullptr;
    initialize(nullptr, COINIT_APARTMENTTHREADED);  // the window's thread, for the whole run
    void* found = nullptr;
    if (FAILED(create(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                      &found))) {
      return nullptr;
    }
    return static_cast<IAccPropServices*>(found);
  }();
  return services;
}

// The name in UTF-16, with its null character: a vector, as the other
// Unicode calls of the backend spell it, so no wide string comes in.
std::vector<wchar_t> Wide(const std::string& ansi) {
  std::vector<wchar_t> wide(ansi.size() + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

void Annotate(HWND hwnd, const std::string& name) {
  IAccPropServices* services = Services();
  const std::vector<wchar_t> wide = Wide(name);
  for (const NameProperty& property : kNameProperties) {
    [[maybe_unused]] HRESULT result = E_NOINTERFACE;  // read by the test build's trace
    if (services) {
      result = services->SetHwndPropStr(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                        property.id, wide.data());
    }
    if constexpr (trace::kOn) {
      char control[64] = "";
      if (auto atom = reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "VclName"))) {
        GlobalGetAtomNameA(static_cast<ATOM>(atom), control, sizeof control);
      }
      trace::Line("AccessibleName %s %s \"%s\" 0x%08lX", control, property.name, name.c_str(),
                  static_cast<unsigned long>(result));
    }
  }
}

}  // namespace

void SetAccessibleName(Handle window, const std::string& name) {
  HWND hwnd = static_cast<HWND>(window);
  state.accessibleNames[hwnd] = name;
  if (state.accessibilityAsked) Annotate(hwnd, name);
}

namespace win32 {

void AccessibleObjectAsked() {
  if (state.accessibilityAsked) return;
  state.accessibilityAsked = true;
  for (const auto& [hwnd, name] : state.accessibleNames) Annotate(hwnd, name);
}

// Cleared before the window goes, so that no annotation outlives it.
void ForgetAccessibleName(HWND hwnd) {
  // Only a name already handed to Windows has anything to clear.
  if (!state.accessibleNames.erase(hwnd) || !state.accessibilityAsked) return;
  if (IAccPropServices* services = Services()) {
    const MSAAPROPID names[] = {kPropIdAccName, kNamePropertyGuid};
    services->ClearHwndProps(hwnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, names, 2);
  }
}

}  // namespace win32
}  // namespace native
