// TWindow: ownership of child windows, the transfer walk and command routing.
#include "window.hpp"

#include <algorithm>

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : parent_(parent), module_(module), title_(title ? title : "") {
  // Registration appends, so children_ keeps creation order, which the transfer walk and
  // ChildWithId rely on.
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

TWindow::~TWindow() {
  // Each child leaves this list as it is destroyed.
  while (!children_.empty()) delete children_.back();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
}

TModule* TWindow::GetModule() const {
  // A window without a module of its own takes the nearest parent's that has one, and nullptr when
  // none does.
  for (const TWindow* w = this; w != nullptr; w = w->parent_) {
    if (w->module_ != nullptr) return w->module_;
  }
  return nullptr;
}

TWindow* TWindow::ChildWithId(int id) const {
  for (TWindow* child : children_) {
    if (child->id_ == id) return child;
  }
  return nullptr;
}

void TWindow::SetupWindow() {
  if (transferBuffer_ != nullptr) TransferData(TTransferDirection::SetData);
}

void TWindow::TransferData(TTransferDirection direction) {
  if (transferBuffer_ == nullptr) return;
  auto* field = static_cast<unsigned char*>(transferBuffer_);
  for (TWindow* child : children_) {
    // Each field starts where the previous enabled child's field ended; a disabled child takes no
    // field.
    if (child->transferEnabled_) field += child->Transfer(field, direction);
  }
}

std::size_t TWindow::Transfer(void*, TTransferDirection) { return 0; }

void TWindow::EvCommand(unsigned id) {
  TEventInfo info{id};
  if (Find(info)) info.entry->dispatch(*this);
}
