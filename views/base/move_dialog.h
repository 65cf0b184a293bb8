#pragma once
// The modeless movement dialog as the Scene view that owns it sees it. The dialog lives with
// the object dialogs, above the views, and installs its maker at start-up; without a maker
// the Movement command is greyed.
class CaaDialog;
class CcvScene;
class CsvDeviceVisual;
class CsvMovementShape;

class CcvMoveDialog {
 public:
  virtual ~CcvMoveDialog() = default;
  // The dialog edits another visual from now on.
  virtual void SetObject(CsvDeviceVisual* visual) = 0;
  // The movement being edited, drawn over the scene while the dialog is open.
  virtual CsvMovementShape& GetMovementShape() = 0;
  virtual CaaDialog& GetWindow() = 0;
};

// Makes the dialog for the visual with the view as its owner and creates its window with the
// view as parent; null when the window could not be made.
using CcvMoveDialogMaker = CcvMoveDialog* (*)(CsvDeviceVisual* visual, CcvScene& view);
// Answers the maker installed before; null restores none.
CcvMoveDialogMaker CcvSetMoveDialogMaker(CcvMoveDialogMaker maker);
bool CcvHasMoveDialogMaker();
