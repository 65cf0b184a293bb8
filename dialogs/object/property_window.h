#pragma once
// The base of the modeless property windows of scene objects: each writes every change
// straight into its object while open, opens at the mouse, keeps open on Enter, closes on
// Escape, hides when it loses activation and goes at the next update hint. The edit
// controller makes it, keeps it in one of its two slots and records the change once, when
// the window tells it that it closed.
#include <cstdint>

#include "editing/edit/edit_controller.h"
#include "uikit/dialog/document_dialog.h"

class CWrenDoc;
class CscSystem;
class CsoObject;

class CdgPObject : public CxDialog, public CcdPropertyWindow {
 public:
  CdgPObject(CsoObject* object, CWrenDoc* document);
  ~CdgPObject() override;

  // Attached to the document, then the modeless window of the template, placed at the
  // mouse. False when the window could not be made.
  bool Create(unsigned templateId, wxWindow* parent = nullptr);

  // CcdPropertyWindow: each window opens its own template with no parent.
  bool Open() override { return false; }
  void DestroyWindow() override;
  bool IsChanged() const override { return m_changed; }
  CsoObject* GetObject() const override { return m_object; }
  CscSystem* GetDocumentSystem() const override;

  // Reports a change of the object to the document once, with code 154.
  virtual void NotifyChanged();
  CscSystem* GetSystem() const { return GetDocumentSystem(); }

  // A hidden window goes; ticks and hint 22 reload the controls when the object was
  // modified, the hints that leave the object alone do nothing, the rest reload them.
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;
  // Shown once by Create; the hints reach the window from then on.
  bool HasShown() const { return m_open; }
  // The toolkit initialises a dialog again as it shows it; a window sets itself up once.
  bool IsInitialised() const { return m_started; }

  // The ticks of the run modes, the design idle pass and a new title; and the hints that
  // leave the edited object alone.
  static bool IsTickHint(int32_t hint) { return (hint >= 0 && hint <= 3) || hint == 22; }
  static bool IsIgnoredHint(int32_t hint) {
    return (hint >= 7 && hint <= 14) || (hint >= 27 && hint <= 30) || (hint >= 32 && hint <= 34) ||
           hint == 49 || hint == 50;
  }

  void SetChanged() { m_changed = true; }
  bool IsOpen() const { return m_open; }
  void SetExtended(int32_t extended) { m_extended = extended; }
  int32_t GetExtended() const { return m_extended; }
  CWrenDoc* GetDocument() const { return m_document; }

 protected:
  bool OnInitDialog() override;
  // Enter never closes a property window.
  virtual void OnOK() {}
  virtual void OnCancel() { DestroyWindow(); }
  // Why the controls are being reloaded: 1 a tick or a new title, 3 anything else; a
  // window's exchange may read it.
  static constexpr int kReloadTick = 1;
  static constexpr int kReloadAll = 3;
  int m_reloadReason = kReloadAll;
  void Reload(int reason);

  bool m_hideOnDeactivate = true;

 private:
  void OnActivate(wxActivateEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void TellController();

  CWrenDoc* m_document = nullptr;
  CsoObject* m_object = nullptr;
  bool m_changed = false;
  int32_t m_extended = 0;
  bool m_told = false;
  bool m_started = false;
  // The window is made and shown; until then it has nothing to update.
  bool m_open = false;
  bool m_listDropped = false;
};
