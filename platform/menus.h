// Menu items: captions, marks, the default item and run-time items appended to
// a submenu. Setting a mark runs nothing; only a choice by the user runs OnClick.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"

class TMenuItem : public TComponent {
 public:
  TMenuItem(TComponent* owner, std::string name, std::string caption = "");
  ~TMenuItem() override;

  std::string Caption;  // "-" makes a separator
  bool Checked = false;
  bool Default = false;  // drawn in bold; a double-click on the tray icon runs it
  TNotifyEvent OnClick;

  bool IsSeparator() const { return Caption == "-"; }
  void Add(TMenuItem* item);  // appends item to this item's submenu
  const std::vector<TMenuItem*>& Items() const { return items_; }
  TMenuItem* Parent() const { return parent_; }
  TMenuItem* DefaultItem() const;

  void Click();  // the user chose this item

 private:
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TPopupMenu : public TComponent {
 public:
  TPopupMenu(TComponent* owner, std::string name);
  TMenuItem& Items() { return *root_; }

 private:
  TMenuItem* root_;
};
