#pragma once
// What the edit controller asks of the windows, answered by the program's windows: the view
// that shows a visual, screen coordinates, the choice menus as the program's popup menus
// and the Create tiles as their popup window.
class CcdEditViews;

// Installs it; answers the one installed before.
CcdEditViews* CcdInstallWindowViews();
