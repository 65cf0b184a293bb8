#pragma once
// What the visuals ask of the shell (repaints, user values, property windows, the current
// view's selection and link mode, the module's sentences, the document's media), answered
// from the system, its content views and the edit controller.
class CsvShellServices;

// Installs it; answers the services installed before.
CsvShellServices* CcdInstallVisualShell();
