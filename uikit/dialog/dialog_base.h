#pragma once
// The base of every dialog: modal loops inside the application's modal protocol, opening
// centred on the main window and inside its monitor's work area, and a data-exchange hook.
// The layout comes from the dialog's XRC template.
#include <wx/dialog.h>

#include <exception>
#include <functional>

#include "base/text/tstring.h"

class CaaDialog : public wxDialog {
 public:
  CaaDialog() = default;
  // Loads the XRC template `name` into this dialog; check IsOk() afterwards.
  CaaDialog(wxWindow* parent, const wxString& name);
  bool LoadTemplate(wxWindow* parent, const wxString& name);

  // The dialog's result: IDOK (1), IDCANCEL (2), or the id of the button that ended it.
  // A loop that throws ends as Cancel, with the error shown and logged.
  virtual int DoModal();
  // Centres the dialog on the main window; true.
  virtual bool OnInitDialog();
  // `save` true: controls to members.
  virtual bool DoDataExchange(bool save);
  virtual bool DoDataExchangeEx(bool save) { return true; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // Sets the text only when it differs from the current one.
  static void SetWindowTextIfChanged(wxWindow* window, const wxString& text);

  // The choice lists of a window by item id (a choice, combo or list box), each entry with a
  // number. The program's lists are unsorted; a missing item does nothing and answers 0, or
  // -1 where an index or a number is asked.
  static int ComboGetCount(wxWindow* window, int id);
  static void ComboReset(wxWindow* window, int id);
  static void ComboDeleteString(wxWindow* window, int id, int index);
  // Adds the text at the end with the number; 0, or -1 when the number could not be set.
  static int ComboAddStringData(wxWindow* window, int id, const wxString& text, int data);
  // -1: no selection.
  static void ComboSetCurSel(wxWindow* window, int id, int index);
  static int ComboGetCurSel(wxWindow* window, int id);
  // The number of the selected entry; -1 without a selection.
  static int GetComboSelData(wxWindow* window, int id);
  // Selects the first entry with the number, or none when no entry has it; the index or -1.
  static int SelectComboByData(wxWindow* window, int id, int data);
  // The same, but without a match nothing changes and the answer is the entry count.
  static int ComboSelectByDataOrCount(wxWindow* window, int id, int data);
  // Opens or closes the drop-down list, only when it is not so already.
  static void ComboShowDropDown(wxWindow* window, int id, bool show);

  // Data exchange of window `window`'s item `id`: `save` true from the control into the
  // value, false from the value into the control. A save that finds the control's text bad
  // says why, puts the focus on the control with its text selected, and answers false;
  // every other exchange answers true.
  // The selection's index (-1: none).
  static bool DDX_ComboIndex(bool save, wxWindow* window, int id, int& index);
  // The selected entry's number, unchanged without a selection; loading selects the first
  // entry with the number, or none.
  static bool DDX_ComboData(bool save, wxWindow* window, int id, int& data);
  // DDX_ComboData for a number held in another type.
  template <typename T>
  static bool DDX_ComboDataCopy(bool save, wxWindow* window, int id, T& value) {
    int copy = static_cast<int>(value);
    DDX_ComboData(save, window, id, copy);
    if (save) value = static_cast<T>(copy);
    return true;
  }
  static bool DDX_Text(bool save, wxWindow* window, int id, CxxTString& text);
  // Saving fails for a text longer than `maxChars`; loading limits the entry to that length.
  static bool DDX_TextMax(bool save, wxWindow* window, int id, CxxTString& text, int maxChars);
  static bool DDV_MaxChars(bool save, wxWindow* window, int id, const CxxTString& text,
                           int maxChars);
  // Loading writes "%g"; saving fails for a text that is not wholly a number. Both with the
  // user's decimal separator.
  static bool DDX_Float(bool save, wxWindow* window, int id, float& value);
  static bool DDX_Double(bool save, wxWindow* window, int id, double& value);
  // Loading writes `places` decimal places.
  static bool DDX_FloatPlaces(bool save, wxWindow* window, int id, float& value, int places);
  static bool DDX_DoublePlaces(bool save, wxWindow* window, int id, double& value, int places);

  // The item's text, and a new one.
  static void GetItemText(wxWindow* window, int id, CxxTString& text);
  static void SetItemText(wxWindow* window, int id, const CxxTString& text);
  // The item's rectangle in the window's client coordinates; empty for a missing item.
  static wxRect GetItemRect(wxWindow* window, int id);
  // Moves and sizes the item, and repaints it.
  static void MoveItem(wxWindow* window, int id, const wxRect& rect);
  // Moves and sizes the window itself; repaints it when asked.
  static void MoveWindowRect(wxWindow* window, const wxRect& rect, bool repaint);

  // The bounds of this dialog's children, all and visible (see CaaChildBounds).
  void GetChildrenBounds(wxRect* all, wxRect* visible);
  // Sizes the dialog so that its client area reaches the right and bottom edges of its
  // visible children with the margins its children keep at the left and top (those of the
  // visible ones when all children reach further out). Its place stays.
  void FitToAllChildren();
  // The same with these margins beyond the visible children.
  void FitToChildren(int rightMargin, int bottomMargin);
  // The client area ends the margins beyond the right edge of item `rightId` and the bottom
  // edge of item `bottomId`.
  void FitToItems(int rightId, int bottomId, int rightMargin, int bottomMargin);

  // Placement of this dialog, kept on the screen; the reference is the application's main
  // window when none is given. `x`, `y` in screen coordinates.
  void CentreOn(wxWindow* reference = nullptr);
  void MoveWindowTo(int x, int y, wxWindow* reference = nullptr);
  // Back inside the work area from where it stands.
  void KeepOnScreen(wxWindow* reference = nullptr);
  // The top-left corner at the mouse.
  void MoveToCursor(wxWindow* reference = nullptr);

  // Tests take over a modal dialog once it shows: the hook runs inside the modal loop and
  // ends the dialog (EndModal) with the answer it chooses.
  using ModalHook = std::function<void(CaaDialog& dialog)>;
  static ModalHook SetModalHook(ModalHook hook);

  // Called by the application for an exception that reached the event loop: while a
  // dialog's modal loop runs, the exception ends that loop (true); otherwise false.
  static bool TakeLoopException();

 private:
  void OnInit(wxInitDialogEvent& event);

  std::exception_ptr m_loopException;
  CaaDialog* m_outerModal = nullptr;
};

// The bounding rectangles, in `window`'s client coordinates, of all its children and of those
// that are shown (hidden or not on the screen yet); each empty without such a child.
void CaaChildBounds(wxWindow* window, wxRect* all, wxRect* visible);

// Makes the templates compiled into this library loadable; once.
void CaaLoadUikitTemplates();

// Dialog results in the values the program's callers compare with.
int CaaDialogResultFromWx(int wxId);
int CaaDialogResultToWx(int result);
