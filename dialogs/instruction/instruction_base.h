#pragma once
// What every sentence and condition dialog shares: the link to the visual and module it
// edits, the static entry that opens it beside the clicked place, hiding when the user
// clicks elsewhere and going at the next update hint, the one change report when it goes,
// and the viewer section of the sentences that drive a viewer.
#include <cstdint>

#include "dialogs/instruction/instruction_templates.h"
#include "platform/gdi/gdi_types.h"
#include "uikit/dialog/control_group.h"
#include "uikit/dialog/document_dialog.h"

class CdgIBase;
class CsoObject;
class CsvRoot;
class wxSizer;

inline constexpr int32_t kCdgUndoProperties = 154;
// The undo name of the change a dialog of the template makes: the dialog's own name.
int32_t CdgUndoNameOf(unsigned templateId);

// Ties a dialog to the visual and object it edits, and reports its change once.
class CdgIBaseObj {
 public:
  CdgIBaseObj() = default;
  virtual ~CdgIBaseObj() = default;

  virtual void Attach(CsvRoot* visual, int32_t mode, int32_t user);
  // When `dialog` is the linked, active one: unlinks it and, when it changed something and
  // the object's system is in Design mode, reports the change to that system under the
  // dialog's undo name.
  void Detach(CdgIBase* dialog);

  CdgIBase* dialog = nullptr;
  CsvRoot* targetVisual = nullptr;
  CsoObject* targetObject = nullptr;
  bool active = false;
  int32_t attachMode = 0;
  int32_t user = 0;
  bool changed = false;
  // The string that names the change in Edit > Undo; "properties" unless the dialog has a
  // name of its own.
  int32_t undoName = kCdgUndoProperties;
};

// Where a dialog of size w x h goes beside the anchor rectangle, inside the parent's
// client rectangle (both in screen coordinates): across when there is more spare room
// across than up and down, on the side with more room (right or below on a tie).
POINT CdgPlaceNearAnchor(const RECT& anchor, const RECT& parent, int32_t w, int32_t h);

// Ids of the viewer section's two rows.
enum : int {
  kIdViewerLabel = 1978,
  kIdViewerArrow = 1979,
  kIdViewerVisible = 1343,
  kIdViewerHideUnused = 1344,
  kIdViewerReset = 1437,
};

class CdgIBase : public CxDialog {
 public:
  // The dialog's window is made by Create; the constructor makes nothing yet.
  CdgIBase();
  ~CdgIBase() override;

  // The link's attach for `visual` (mode 3, or 2 for the name), then the modeless window
  // of template `templateId` under the edit controller's target window, its start-up and
  // showing. False when the window could not be made.
  bool Create(unsigned templateId, CsvRoot* visual, int32_t mode = 3);

  // Closes at once; nothing is taken from the controls.
  virtual void OnCancel();
  // Enter: the controls into the fields and the dialog hides; the model sees nothing more.
  virtual void OnOK();
  // A hidden dialog goes at the first hint; instruction dialogs re-read nothing.
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;
  // The link lets go as the window goes, not when the toolkit deletes it later: by then an
  // undo may have put another system in place of the one the target lived in.
  void DestroyDialogWindow() override;
  // Moves beside the edit controller's anchor, kept inside the work area.
  void PlaceNearAnchor();

  // A message box or modal dialog of the dialog's own keeps it from hiding meanwhile.
  class KeepShown {
   public:
    explicit KeepShown(CdgIBase& dialog) : m_dialog(dialog), m_was(dialog.m_hideOnDeactivate) {
      dialog.m_hideOnDeactivate = false;
    }
    ~KeepShown() { m_dialog.m_hideOnDeactivate = m_was; }

   private:
    CdgIBase& m_dialog;
    bool m_was;
  };

  CdgIBaseObj& Link() { return m_link; }
  bool IsLoading() const { return m_loading; }
  void SetChanged() { m_link.changed = true; }

 protected:
  // The start-up: link, loading on, attach to the document, Load, the viewer section's
  // groups, the exchange into the controls; loading off, AfterLoad, placing.
  bool OnInitDialog() override;
  // Reads the sentence into the dialog's fields.
  virtual void Load() {}
  // Fills the lists and lays optional sections out, once the controls hold the fields.
  virtual void AfterLoad() {}

  // The viewer section. The dialog names the last control of its main part; the rows go
  // below it. The two booleans are the sentence's viewer flags. A template may keep the
  // settings row apart ("<template>.viewer"): it is made when the section first opens.
  void BindViewerSection(int lastMainId);
  // The window takes the size of its shown controls (the template's size was that of all),
  // kept on the screen.
  void FitToShownControls();
  // Rows that are seldom shown can wait until they are: their template is a sizer of its
  // own (a top-level wxBoxSizer in the dialog's file). Makes its controls into the dialog
  // before `nextControl` in the control order, and its sizer before `next` among the
  // dialog's sizers; after both with `after`. Null when they cannot be made.
  wxSizer* MakeRows(const wxString& name, wxSizer* next, wxWindow* nextControl,
                    bool after = false);
  void LayoutViewerSection();
  // The dialog's write of all its values, and of them around a viewer reset.
  virtual void WriteValues() {}
  void OnViewerExpand();
  void OnViewerReset();
  bool viewerVisible = false;
  bool viewerHideUnused = false;

  // Exchanges the viewer flags; a dialog with a viewer section calls it from its exchange.
  bool ExchangeViewerFlags(bool save);

  bool m_loading = false;
  bool m_hideOnDeactivate = true;

 private:
  void OnActivate(wxActivateEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);

  CdgIBaseObj m_link;
  bool m_started = false;
  unsigned m_templateId = 0;
  // Fitting keeps the window on the screen; not while it starts up.
  bool m_placing = true;
  // Shown once its start-up was done.
  bool m_shown = false;
  // One of the dialog's lists is dropped down.
  bool m_listDropped = false;
  // The viewer section.
  bool m_hasViewer = false;
  bool m_viewerExpanded = false;
  int m_lastMainId = 0;
  CaaGroup m_collapsedRow;
  CaaGroup m_expandedRow;
  void MakeViewerSettings();
};

// Makes the window of a new dialog from its template; frees it and answers null when that
// fails.
template <typename T>
T* CdgOpenDialog(T* dialog, unsigned templateId, CsvRoot* visual) {
  CdgLoadInstructionTemplates();
  if (!dialog->Create(templateId, visual)) {
    dialog->Destroy();
    return nullptr;
  }
  return dialog;
}
