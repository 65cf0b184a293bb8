#pragma once
// Drawing helpers the editable panes share.
#include "views/base/editing_view.h"

// Marks: the view is active and the drawer does not print.
bool CcvShowsMarks(const CcvRoot& view, CdwRoot& drawer);
// A new caption or picture at the visible top-left corner of the view: placed, shown
// (hint 50), recorded (change 141) and opened for its properties.
void CcvPlaceAtTopLeft(CcvBase& view, CsoObject* object);
