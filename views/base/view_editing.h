#pragma once
// The editing half of the editable views: the mouse tools and the editing commands run on
// a view through the tools' own view interface (editing/tools/tool_view.h), one per view.
class CcvBase;
class CcvToolView;

// Installs the tools' hooks for every editable view, and the visuals' shell; call once at
// start-up.
void CcvInstallEditing();
// The tools' view of an editable view (made on first use, gone with the window).
CcvToolView& CcvEditingOf(CcvBase& view);
// The same for a graphic view that is not editable (the gallery): its tool may select,
// move and rubber-band, but opens no editor and deletes nothing.
class CcvRoot;
CcvToolView& CcvToolsOfView(CcvRoot& view);
// The program's cursor of an id: the arrow and sizing cursors of the handles, the placing
// cursor 173, the pointing cursor 174 and the adding cursor 175 from the program folder.
class wxCursor;
wxCursor CcvCursorOf(int id);
