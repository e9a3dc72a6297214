// TWindow: a window object of the framework, with its parent, its child windows in creation
// order, a transfer buffer that moves data between its controls and the application, and
// commands routed through its response table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "event_handler.hpp"
#include "framework_api.hpp"

class TModule;

enum class TTransferDirection { GetData, SetData };

class FRAMEWORK_API TWindow : public TEventHandler {
public:
  // A window under `parent` (none for a top-level window), which then owns it: a parent's
  // destruction destroys its children. `module` is where the window's resources come from.
  TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  ~TWindow() override;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TWindow* GetParent() const { return parent_; }
  // The window's own module, or else the nearest parent's.
  TModule* GetModule() const;
  const std::string& GetTitle() const { return title_; }
  // The control id of a window made from a template item, -1 for other windows.
  int GetId() const { return id_; }
  const std::vector<TWindow*>& GetChildren() const { return children_; }
  // The first child, in creation order, with control id `id`; none when there is none.
  TWindow* ChildWithId(int id) const;

  // Called once the window and its child windows exist: loads the controls from the
  // transfer buffer, when there is one.
  virtual void SetupWindow();

  // The buffer whose fields match, one after another, the children that take part in
  // transfer, in the order in which they were created.
  void SetTransferBuffer(void* buffer) { transferBuffer_ = buffer; }
  void* GetTransferBuffer() const { return transferBuffer_; }
  // Walks the transfer buffer: each child that takes part moves its field and passes on.
  void TransferData(TTransferDirection direction);
  // Moves this window's own field at `buffer`; gives the field's size, 0 when it has none.
  virtual std::size_t Transfer(void* buffer, TTransferDirection direction);
  bool IsTransferEnabled() const { return transferEnabled_; }
  void EnableTransfer() { transferEnabled_ = true; }
  void DisableTransfer() { transferEnabled_ = false; }

  // What the window does when a control with command id `id` is pressed: the handler that
  // its response tables give, if any.
  void EvCommand(unsigned id);

#if defined(_WIN32)
  // The system's window that this object stands for while that window exists; none before
  // and after. The modal run attaches a dialog and its controls to their windows.
  HWND GetHandle() const { return handle_; }
  void SetHandle(HWND handle) { handle_ = handle; }
#endif

protected:
  void SetId(int id) { id_ = id; }

private:
  TWindow* parent_;
  TModule* module_;
  std::string title_;
  int id_ = -1;
  std::vector<TWindow*> children_;
  void* transferBuffer_ = nullptr;
  bool transferEnabled_ = false;
#if defined(_WIN32)
  HWND handle_ = nullptr;
#endif
};
