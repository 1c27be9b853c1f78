#include "platform/notice.h"

#include <algorithm>

#include "platform/forms.h"
#include "platform/scope_exit.h"

namespace {

// Designed at 96 pixels per inch. The message is larger than the window's
// text: it is read by someone just woken, from further away.
constexpr char kFace[] = "Microsoft Sans Serif";
constexpr int kTextHeight = 16;
constexpr int kButtonTextHeight = 12;
constexpr int kMargin = 16;
constexpr int kGap = 8;           // between the buttons
constexpr int kButtonWidth = 88;  // at least
constexpr int kButtonHeight = 28;
constexpr int kButtonPadding = 24;  // a caption's room beside it, within the button
constexpr int kClientWidth = 264;   // at least

int ScaledAt(int designed, int dpi) {
  return (designed * dpi + native::kDefaultDpi / 2) / native::kDefaultDpi;
}

char Folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

TNotice::TNotice(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TNotice::~TNotice() {
  DestroyComponents();
  if (window_) native::NoticeDestroy(window_);
}

void TNotice::Show(const TNoticeTexts& texts, TForm* nearWindow) {
  if (!window_) window_ = native::NoticeCreate(*this);
  if (!window_) return;
  texts_ = texts;
  native::NoticeSetTexts(window_, texts_);
  LayOut(nearWindow ? native::ScreenOf(nearWindow->Handle()) : native::PrimaryScreen(), true);
  showing_ = true;
  native::NoticeShow(window_);
}

void TNotice::Close() {
  if (!showing_) return;
  showing_ = false;
  native::NoticeHide(window_);
}

void TNotice::LayOut(const native::Screen& screen, bool centre) {
  layingOut_ = true;
  ScopeExit done([this] { layingOut_ = false; });
  const native::NoticeMeasures measures = native::NoticeSetFonts(
      window_, kFace, ScaledAt(kTextHeight, screen.dpi), ScaledAt(kButtonTextHeight, screen.dpi));
  native::NoticeLayOut(window_, PlacesFor(measures, screen.dpi), screen.dpi, screen.work, centre);
}

native::NoticePlaces TNotice::PlacesFor(const native::NoticeMeasures& measures, int dpi) {
  auto scaled = [dpi](int designed) { return ScaledAt(designed, dpi); };
  // Both buttons as wide as the wider caption needs: a pair that reads as one.
  const int buttonWidth = std::max({scaled(kButtonWidth), measures.stop + scaled(kButtonPadding),
                                    measures.snooze + scaled(kButtonPadding)});
  const int buttonHeight = scaled(kButtonHeight);
  const int margin = scaled(kMargin);
  const int buttons = 2 * buttonWidth + scaled(kGap);
  const int width =
      std::max({scaled(kClientWidth), measures.text.width + 2 * margin, buttons + 2 * margin});
  native::NoticePlaces places{};
  places.text = {margin, margin, width - 2 * margin, measures.text.height};
  const int top = margin + measures.text.height + margin;
  places.stop = {width - margin - buttons, top, buttonWidth, buttonHeight};
  places.snooze = {width - margin - buttonWidth, top, buttonWidth, buttonHeight};
  places.client = {width, top + buttonHeight + margin};
  return places;
}

char TNotice::AccessKey(const std::string& caption) {
  for (size_t at = 0; at + 1 < caption.size(); ++at) {
    if (caption[at] != '&') continue;
    if (caption[at + 1] != '&') return caption[at + 1];
    ++at;  // "&&" shows one '&'
  }
  return 0;
}

void TNotice::Answer(bool snooze) {
  if (!showing_) return;  // a second key of the same answer, once it closed
  Close();
  native::NoteNoticeAnswer(snooze);
  // A copy: the handler may replace the events, or show the notice again.
  const TNotifyEvent handler = snooze ? OnSnooze : OnStop;
  Application->Guard([&] {
    if (handler) handler(this);
  });
}

void TNotice::NativeClicked(bool snooze) { Answer(snooze); }

bool TNotice::NativeKeyDown(uint16_t key, bool snoozeFocused) {
  if (key == native::kVkReturn) {
    Answer(snoozeFocused);
  } else if (key == native::kVkEscape) {
    Answer(false);
  } else {
    return false;
  }
  return true;
}

bool TNotice::NativeCharacter(char c) {
  if (c == 0) return false;
  // Snooze first: its access key is the one the notice offers.
  for (bool snooze : {true, false}) {
    const char key = AccessKey(snooze ? texts_.snooze : texts_.stop);
    if (key && Folded(key) == Folded(c)) {
      Answer(snooze);
      return true;
    }
  }
  return false;
}

void TNotice::NativeCloseRequest() { Answer(false); }

void TNotice::NativeDpiChanged(int dpi, const native::Rect& suggested) {
  if (!window_ || layingOut_ || dpi <= 0) return;
  native::SetBounds(window_, suggested);
  native::Screen screen = native::ScreenOf(window_);
  screen.dpi = dpi;
  LayOut(screen, false);
}

void TNotice::NativeScreensChanged() {
  if (showing_) LayOut(native::ScreenOf(window_), false);
}
