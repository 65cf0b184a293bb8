#pragma once
// "Movement": the forward and backward positions of a device in the scene and how it moves
// between them while it runs. The pupil drags the device to a position and sets it; the
// device goes back to where it rests. Modeless and owned by the Scene view, which draws the
// three positions while the dialog is open; it closes on any change of the model but the
// design idle pass, and only OK stores the movement, as one undo step.
#include <cstdint>

#include "drawing/visuals/animation.h"
#include "uikit/dialog/document_dialog.h"
#include "views/base/move_dialog.h"

class CcvScene;
class CsvDeviceVisual;

class CdgMove final : public CxDialog, public CcvMoveDialog {
 public:
  static constexpr unsigned kTemplate = 612;
  static constexpr int kIdSetForward = 1522;
  static constexpr int kIdSetBackward = 1524;
  static constexpr int kIdDuration = 1540;

  CdgMove(CsvDeviceVisual* visual, CcvScene* view);
  // Attached to the view's document, then the modeless window of the template, not shown
  // yet (it loads the visual as it first shows); false when it could not be made.
  bool Create(wxWindow* parent);

  // CcvMoveDialog.
  void SetObject(CsvDeviceVisual* visual) override;
  CsvMovementShape& GetMovementShape() override { return m_shape; }
  CaaDialog& GetWindow() override { return *this; }

  bool OnInitDialog() override;
  bool DoDataExchangeEx(bool save) override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;
  // The dialog's end, however it comes: a visual still held goes back to its rest, the
  // marks repaint, and the view forgets the dialog.
  bool Destroy() override;

  CsvDeviceVisual* GetVisual() const { return m_visual; }

 private:
  void LoadVisual();
  void SetPosition(RECT CsvMovementShape::*position);
  void MoveVisualToRest();
  void OnOK();

  CsvDeviceVisual* m_visual;
  CcvScene* m_view;
  CsvMovementShape m_shape;
  // The shape holds the visual's movement.
  bool m_loaded = false;
  bool m_initialised = false;
  bool m_ended = false;
};

// The Scene view's maker of the dialog.
void CdgMoveInstallWindow();
