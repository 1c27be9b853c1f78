// The Windows backend's state and the helpers its files share.
#include "platform/win32/backend_win32.h"

namespace native::win32 {

State state;

Window* Find(HWND hwnd) {
  auto it = state.windows.find(hwnd);
  return it == state.windows.end() ? nullptr : &it->second;
}

// The clock icon at a size, loaded once for the whole run. A size the icon
// file lacks (28, 36 and 56 pixels: the tray at 175, 225 and 350 %) is drawn
// from a larger image scaled down, as the notification area's page asks
// ("Notifications and the Notification Area": LoadIconMetric or
// LoadIconWithScaleDown); LoadImage would stretch the nearest image, up too.
// The common controls of version 6 (Windows Vista and later) have it: this
// process's comctl32, not the older one in the system folder.
HICON AppIcon(int size) {
  HICON& icon = state.icons[size];
  if (icon) return icon;
  using ScaleDown = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);
  static const auto scaleDown = [] {
    HMODULE controls = GetModuleHandleA("comctl32.dll");
    return controls ? reinterpret_cast<ScaleDown>(reinterpret_cast<void*>(
                          GetProcAddress(controls, "LoadIconWithScaleDown")))
                    : nullptr;
  }();
  if (!scaleDown || FAILED(scaleDown(state.instance, MAKEINTRESOURCEW(1), size, size, &icon))) {
    icon = static_cast<HICON>(
        LoadImageA(state.instance, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
  }
  return icon;
}

namespace {
constexpr char kNameProperty[] = "VclName";
}  // namespace

void SetName(HWND hwnd, const std::string& name) {
  SetPropA(hwnd, kNameProperty,
           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomA(name.c_str()))));
}

void ForgetName(HWND hwnd) {
  if (auto atom = reinterpret_cast<UINT_PTR>(RemovePropA(hwnd, kNameProperty))) {
    GlobalDeleteAtom(static_cast<ATOM>(atom));
  }
}

void Register(const char* name, WNDPROC proc, UINT style) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(state.instance, name, &existing)) return;
  state.classes.insert(name);
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.style = style;
  cls.lpfnWndProc = proc;
  cls.hInstance = state.instance;
  cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
  cls.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
  cls.lpszClassName = name;
  RegisterClassExA(&cls);
}

}  // namespace native::win32

namespace native {

using namespace win32;

void Startup() {
  if (!state.utility) state.utility = MakeUtility();
}

void Shutdown() {
  if (state.utility) DestroyWindow(state.utility);
  // Every window is gone by now; the classes go before the icons they show.
  for (const std::string& name : state.classes) UnregisterClassA(name.c_str(), state.instance);
  for (const auto& [size, icon] : state.icons) {
    if (icon) DestroyIcon(icon);
  }
  for (const auto& [key, font] : state.fonts) {
    if (font) DeleteObject(font);
  }
  if (state.folderMutex) CloseHandle(state.folderMutex);
  EndCom();  // every COM object of ours went with its window
  state = State{};
}

}  // namespace native
