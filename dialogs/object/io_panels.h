#pragma once
// The Inputs, Outputs and Values panels: modeless tables of up to twelve devices of the
// active system that show their values live while a program runs, let the user rename
// them, set inputs (in Design and while simulating) and outputs (in Check) by hand, and edit
// thresholds and limits. Unlike the property windows a panel stays open while hidden or
// inactive, and reports the changes made in Design once, when it loses activation.
#include <array>
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/value_window.h"
#include "scene/values/device_value.h"
#include "uikit/dialog/document_dialog.h"

class CWrenDoc;
class CscSystem;
class CsdDevice;
class CsoObject;
class CucValueEdit;
class CwacBitmapButton;

// The controls of one row; 0 where the panel has none.
struct CdgRowControls {
  int nameEdit;
  int nameText;
  int pinText;
  int stateButton;
  int valueEdit;  // the level combo in Outputs
  int direction;  // Outputs only
  int valueText;
  int spin;  // Inputs and Values only
};

struct CdgRowData {
  CsoObject* object = nullptr;
  CxxTString name;
  CxxTString pinText;
  CsdDeviceValue value;
};

class CdgGroup : public CxDialog {
 public:
  static constexpr int kRows = 12;
  static constexpr int kIdStateHeader = 1497;
  static constexpr int kIdThresholdHeader = 1513;
  static constexpr int32_t kCmdStateMode = 33049;
  static constexpr int32_t kCmdThresholdMode = 33047;

  // Makes the panel from its template with the given parent.
  virtual bool Open(wxWindow* parent);
  virtual CdgRowData* GetRowData(int row);
  // The row-th object of the system counted in the panel's order of kinds; null for an empty
  // row.
  virtual CsoObject* GetObjectAt(int row) const;
  virtual void FillRow(int row, CdgRowData& data);
  virtual void CopyRow(CdgRowData& to, const CdgRowData& from);
  // Whether the row's state button may set the object now.
  virtual bool CanOperateRow(const CdgRowData& data) const;
  // Whether the row's value edit may write now.
  virtual bool CanEditRowValue(const CdgRowData& data) const;

  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

  // The mode popup at the screen point when it lies in the client area; whether it showed.
  bool TrackModeMenu(const wxPoint& screen, bool thresholdAllowed, bool stateAllowed);

  bool IsThresholdMode() const { return m_thresholdMode; }
  void SetThresholdMode(bool threshold);
  CscSystem* GetSystem() const;
  const CdgRowControls& RowControls(int row) const { return m_controls[row]; }

 protected:
  // Each panel has its template and its order of kinds: `groupOf` gives an object's place in
  // the panel's sequence of kinds, -1 for objects the panel does not list.
  CdgGroup(CWrenDoc* document, unsigned templateId, int (*groupOf)(const CsoObject*));

  // Attached to the document, then the modeless panel of the template.
  bool Create(unsigned templateId, wxWindow* parent);
  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;

  bool RunsWith(bool (*fits)(const CsoObject*)) const;

  // The panel's own parts of showing, saving and loading a row, and of the column headers; a
  // row's value shows in its value edit and its plain text unless the panel says otherwise.
  virtual void ShowRow(int row, const CdgRowData& data) = 0;
  virtual void SaveRowValue(int row, CdgRowData& data) = 0;
  virtual void LoadRowValue(int row, const CdgRowData& data) { LoadValueTexts(row, data); }
  virtual void SetHeaders() = 0;
  virtual void OnContextMenu(const wxPoint& screen) = 0;

  void ShowItem(int id, bool show);
  // The row's value edit with its spin.
  void ShowValueEdit(int row, bool show);
  CsdDevice* DeviceOf(const CdgRowData& data) const;
  // The row's value read from the control `id` (kept when the text is refused), and shown
  // in its value edit and its plain text.
  void SaveValueFrom(int id, CdgRowData& data);
  void LoadValueTexts(int row, const CdgRowData& data);
  void ApplyValue(CsoObject* object, const CsdDeviceValue& value);
  void Reload(bool fullRefresh);
  // The row's controls read into its record; false when a text was refused.
  bool ReadControls();
  bool IsLoading() const { return m_loading; }
  bool IsDesignMode() const;
  bool IsCheckMode() const;
  void SetChanged() { m_changed = true; }
  CWrenDoc* GetDocument() const { return m_document; }

  std::array<CdgRowControls, kRows> m_controls{};

 private:
  void OnOK() {}
  void OnCancel();
  void OnActivate(wxActivateEvent& event);
  void OnNameChanged(int row);
  void OnValueChanged(int row);
  void OnStateClicked(int row);

  CWrenDoc* m_document = nullptr;
  unsigned m_template;
  int (*m_groupOf)(const CsoObject*);
  bool m_fullRefresh = true;
  bool m_thresholdMode = true;
  bool m_changed = false;
  bool m_loading = false;
  bool m_tracking = false;
  // The value edits that step with a spin, and the devices that say how they step.
  std::array<CucValueEdit*, kRows> m_valueEdits{};
  std::array<CdgDeviceEntry, kRows> m_entries;
  std::array<CdgRowData, kRows> m_rows;
  std::array<bool, kRows> m_shown{};
  std::array<int32_t, kRows> m_shownKind{};
};

class CdgInputs final : public CdgGroup {
 public:
  static constexpr unsigned kTemplate = 119;
  explicit CdgInputs(CWrenDoc* document);

 protected:
  void ShowRow(int row, const CdgRowData& data) override;
  void SaveRowValue(int row, CdgRowData& data) override;
  void LoadRowValue(int row, const CdgRowData& data) override;
  void SetHeaders() override;
  void OnContextMenu(const wxPoint& screen) override;
};

class CdgOutputs final : public CdgGroup {
 public:
  static constexpr unsigned kTemplate = 120;
  explicit CdgOutputs(CWrenDoc* document);

 protected:
  bool OnInitDialog() override;
  void ShowRow(int row, const CdgRowData& data) override;
  void SaveRowValue(int row, CdgRowData& data) override;
  void LoadRowValue(int row, const CdgRowData& data) override;
  void SetHeaders() override;
  void OnContextMenu(const wxPoint& screen) override {}

 private:
  void OnLevelChosen(int row);
  void OnDirectionClicked(int row);
  // A level or direction goes to the device and is reported to the document at once.
  void ApplyNow(CsoObject* object, const CsdDeviceValue& value);
  void RefillLevels(int row, const CsoObject* object, int32_t value);
  std::array<CwacBitmapButton*, kRows> m_directions{};
};

class CdgValues final : public CdgGroup {
 public:
  static constexpr unsigned kTemplate = 123;
  explicit CdgValues(CWrenDoc* document);

 protected:
  void ShowRow(int row, const CdgRowData& data) override;
  void SaveRowValue(int row, CdgRowData& data) override;
  void SetHeaders() override;
  void OnContextMenu(const wxPoint& screen) override;
};

// View > Inputs, Outputs, Values & Viewers: a panel of that kind already open for the
// document goes and a new one opens; null when it could not be made.
CdgGroup* CdgOpenInputs(CWrenDoc* document);
CdgGroup* CdgOpenOutputs(CWrenDoc* document);
CdgGroup* CdgOpenValues(CWrenDoc* document);
