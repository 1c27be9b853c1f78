#include "platform/menus.h"

#include <algorithm>

#include "platform/forms.h"

TMenuItem::TMenuItem(TComponent* owner, std::string name, std::string caption)
    : TComponent(owner, std::move(name)), Caption(std::move(caption)) {}

TMenuItem::~TMenuItem() {
  for (TMenuItem* item : items_) item->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->items_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  items_.push_back(item);
}

TMenuItem* TMenuItem::DefaultItem() const {
  for (TMenuItem* item : items_) {
    if (item->Default) return item;
  }
  return nullptr;
}

void TMenuItem::Click() {
  Application->Guard([&] {
    if (OnClick) OnClick(this);
  });
}

TPopupMenu::TPopupMenu(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), root_(new TMenuItem(this, "")) {}
