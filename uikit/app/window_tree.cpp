/*
 * Finds and closes windows by walking wxTopLevelWindows and the children below each entry. A
 * pointer is matched by address against that live tree before it is dereferenced, so a stale one
 * can be asked about. Closing recurses through owners and looks each owned window up again first,
 * because closing one can take others down.
 */
#include "uikit/app/window_tree.h"

#include <cxxabi.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// Closing a frame normally only schedules its deletion, so the pending list counts too; otherwise
// a closed frame would still seem to exist.
bool IsGoing(const wxWindow* window) {
  return window->IsBeingDeleted() ||
         (wxTheApp && wxTheApp->IsScheduledForDestruction(const_cast<wxWindow*>(window)));
}

// Compares pointers only: `wanted` may be gone already.
bool Holds(const wxWindow* tree, const wxWindow* wanted) {
  if (tree == wanted) return true;
  for (const wxWindow* child : tree->GetChildren())
    if (Holds(child, wanted)) return true;
  return false;
}

}  // namespace

std::string CaaWindowClassName(const wxWindow& window) {
  const char* mangled = typeid(window).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangled);
}

bool CaaWindowExists(const wxWindow* window) {
  if (!window) return false;
  for (const wxWindow* top : wxTopLevelWindows)
    if (Holds(top, window)) return !IsGoing(window) && !IsGoing(top);
  return false;
}

bool CaaCloseOwnedWindows(wxWindow* window) {
  // Closing changes the list: the owned windows are taken first.
  std::vector<wxWindow*> owned;
  for (wxWindow* top : wxTopLevelWindows)
    if (top != window && top->GetParent() == window && !IsGoing(top)) owned.push_back(top);
  for (wxWindow* top : owned) {
    if (!CaaWindowExists(top)) continue;
    CaaCloseOwnedWindows(top);
    top->Close();
  }
  return true;
}

bool CaaCloseWindowTree(wxWindow* window) {
  if (!CaaWindowExists(window)) return true;
  CaaCloseOwnedWindows(window);
  // Closing the owned windows may already have taken this one down, so it is looked up again
  // before use.
  if (CaaWindowExists(window)) window->Close();
  return !CaaWindowExists(window);
}
