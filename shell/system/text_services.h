#pragma once
// The program as the text layout reads it (the drawing layer's CdwTextProgram): the
// system's modules in their list order, their sentences, the current content view's marks,
// selection and link mode, and the instruction font of the options.
class CdwTextProgram;

// Install at start-up; answers the services installed before.
CdwTextProgram* CscInstallTextServices();
